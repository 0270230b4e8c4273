cmake_minimum_required(VERSION 3.25)
# Builds the review sheet (run with cmake -P): every picture on a grey checker,
# labelled, and two levels composed the way the game draws them.
#   GFX  the gfx/ folder   WORK  scratch folder   OUT  the sheet
#   MONTAGE, CONVERT  ImageMagick
file(MAKE_DIRECTORY "${WORK}")
set(keep_same -depth 8 -define png:exclude-chunks=date,time +set date:create +set date:modify)
set(font -font DejaVu-Sans-Bold -pointsize 11)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGV0} failed: ${err}")
  endif()
endfunction()

# A level as drawn: black window, tiles, shutters innermost first, frame, disabled undo, number.
# compose(<name> <columns> <rows> <tile> <left> <top> <shutters> <level> <letters...>)
function(compose name cols rows size left top shutters level)
  set(args -size 320x480 xc:black)
  set(i 0)
  math(EXPR last_r "${rows} - 1")
  math(EXPR last_c "${cols} - 1")
  foreach(r RANGE ${last_r})
    foreach(c RANGE ${last_c})
      list(GET ARGN ${i} tile)
      math(EXPR x "${left} + ${c} * ${size}")
      math(EXPR y "${top} + ${r} * ${size}")
      list(APPEND args ( "${GFX}/tiles/${tile}.png" -resize ${size}x${size}! ) -geometry +${x}+${y} -composite)
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
  set(k ${shutters})
  while(k GREATER 0)
    list(APPEND args "${GFX}/shutter${k}.png" -geometry +0+0 -composite)
    math(EXPR k "${k} - 1")
  endwhile()
  list(APPEND args "${GFX}/gameboard.png" -geometry +0+0 -composite
                   "${GFX}/butterflyOff.png" -geometry +128+419 -composite)
  string(LENGTH "${level}" digits)
  if(digits EQUAL 1)
    list(APPEND args "${GFX}/${level}.png" -geometry +280+4 -composite)
  else()
    string(SUBSTRING "${level}" 0 1 d0)
    string(SUBSTRING "${level}" 1 1 d1)
    list(APPEND args "${GFX}/${d0}.png" -geometry +280+4 -composite
                     "${GFX}/${d1}.png" -geometry +290+4 -composite)
  endif()
  run(${CONVERT} ${args} ${keep_same} "${WORK}/${name}.png")
endfunction()

compose(level-3x3 3 3 64 64 128 4 7
  c a_On t o_On _ w a_On __On e)
compose(level-9x6 6 9 42 34 35 0 42
  s_On t_On a r e _  h o_On m e __On s  o _ n_On c e_On t  p a t_On h_On _ s  _ r i s_On e __On  a w_On a k e _
  q u i e_On t _  e v e n_On _ y  s o_On _ r u_On n)

set(screens loading mainmenu options levelSelect gameboard help1 help2 help3 help4 help5 dimmer)
set(screen_files "")
foreach(s ${screens})
  list(APPEND screen_files "${GFX}/${s}.png")
endforeach()
list(APPEND screen_files "${WORK}/level-3x3.png" "${WORK}/level-9x6.png")

set(part_names sndON back confirm arrowUp arrowDown arrowUpOff arrowDownOff icoLevNew icoLevStarted icoLevClear
  butterflyOff cursor
  shutter1 shutter2 shutter3 shutter4 0 1 2 3 4 5 6 7 8 9 vY vO vU vD vI vT vExclaim)
set(part_files "")
foreach(p ${part_names})
  if(p MATCHES "^v[A-Z]")
    # Caption letters are only ever drawn stretched to 72 x 82: show them so.
    run(${CONVERT} "${GFX}/${p}.png" -resize 72x82! ${keep_same} "${WORK}/${p}.png")
    list(APPEND part_files "${WORK}/${p}.png")
  else()
    list(APPEND part_files "${GFX}/${p}.png")
  endif()
endforeach()
file(GLOB tile_files "${GFX}/tiles/*.png")
list(SORT tile_files)

set(checker -texture pattern:checkerboard)
run(${MONTAGE} ${font} -label %t -background "#6b6b6b" -fill white
  ${screen_files} -tile 6x -geometry +6+6 ${keep_same} "${WORK}/screens.png")
run(${MONTAGE} ${font} -label %t -background "#6b6b6b" -fill white
  ${part_files} -tile 8x -geometry 160x160>+6+6 ${keep_same} "${WORK}/parts.png")
run(${MONTAGE} ${font} -label %t -background "#6b6b6b" -fill white
  ${tile_files} -tile 14x -geometry +4+4 ${keep_same} "${WORK}/tiles.png")
run(${CONVERT} -background "#6b6b6b" "${WORK}/screens.png" "${WORK}/parts.png" "${WORK}/tiles.png"
  -append ${keep_same} "${OUT}")
