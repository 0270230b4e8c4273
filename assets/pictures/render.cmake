cmake_minimum_required(VERSION 3.25)
# Renders one picture (run with cmake -P):
#   SRC      SVG source, with the marker <!-- @SHARED@ --> where the shared pieces go
#   SHARED   the shared <defs> fragment
#   STYLE    the shared stylesheet
#   SUBST    optional "KEY=VALUE|KEY=VALUE": each @KEY@ in the source becomes VALUE
#   SVG_OUT  where the finished SVG is written (kept for looking at)
#   OUT      the PNG at the picture's own size
#   FINE     optional "N:PATH|N:PATH": the same picture N times finer at PATH
#   RSVG     rsvg-convert
file(READ "${SRC}" svg)
file(READ "${SHARED}" shared)
string(REPLACE "<!-- @SHARED@ -->" "${shared}" svg "${svg}")
if(DEFINED SUBST AND NOT SUBST STREQUAL "")
  string(REPLACE "|" ";" pairs "${SUBST}")
  foreach(pair IN LISTS pairs)
    string(FIND "${pair}" "=" eq)
    string(SUBSTRING "${pair}" 0 ${eq} key)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${pair}" ${from} -1 value)
    string(REPLACE "@${key}@" "${value}" svg "${svg}")
  endforeach()
endif()
if(svg MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "${SRC}: ${CMAKE_MATCH_0} was not given a value")
endif()
file(WRITE "${SVG_OUT}" "${svg}")
set(renders "1:${OUT}")
if(DEFINED FINE AND NOT FINE STREQUAL "")
  string(REPLACE "|" ";" fine "${FINE}")
  list(APPEND renders ${fine})
endif()
foreach(render IN LISTS renders)
  string(FIND "${render}" ":" colon)
  string(SUBSTRING "${render}" 0 ${colon} zoom)
  math(EXPR from "${colon} + 1")
  string(SUBSTRING "${render}" ${from} -1 png)
  execute_process(
    COMMAND "${RSVG}" --stylesheet "${STYLE}" --zoom ${zoom} --output "${png}" "${SVG_OUT}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${png}")
    message(FATAL_ERROR "rsvg-convert failed on ${SRC} at ${zoom}x: ${err}")
  endif()
endforeach()
