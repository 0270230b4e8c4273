# Brings a folder of the ready-to-play game up to date in another build tree and
# copies it here (VARNOK_ASSETS_BUILD). Run under that tree's lock (flock), which
# tools/shared-assets holds too.
#   cmake -DTREE=<tree> -DTARGET=<target> -DFOLDER=<gfx|sfx> -DTO=<folder> -P take.cmake
# or -DFROM=<folder of the tree> in place of FOLDER for one outside the game's folder.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target ${TARGET} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Making ${TARGET} in ${TREE} failed")
endif()
if(NOT FROM)
  set(FROM game/${FOLDER})
endif()
file(COPY ${TREE}/${FROM}/ DESTINATION ${TO})
