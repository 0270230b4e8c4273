# Brings a folder of the ready-to-play game up to date in another build tree and
# copies it here (VARNOK_ASSETS_BUILD). Run under that tree's lock (flock), which
# tools/shared-assets holds too.
#   cmake -DTREE=<tree> -DTARGET=<target> -DFOLDER=<gfx|sfx> -DTO=<folder> -P take.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target ${TARGET} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Making ${TARGET} in ${TREE} failed")
endif()
file(COPY ${TREE}/game/${FOLDER}/ DESTINATION ${TO})
