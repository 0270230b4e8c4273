# Writes the AppStream metadata from its template:
#   cmake -DTEMPLATE=in.xml -DOUTPUT=out.xml -DPROJECT_VERSION=1.2.3 -DVARNOK_RELEASE_DATE=YYYY-MM-DD
#         [-DSCREENSHOTS_URL=https://host/folder/] -P metainfo.cmake
# AppStream knows screenshots only by web address: given the address of a
# folder that serves the pictures of docs/screenshots/, the metadata lists
# them, the first as the default; without one it lists none.
set(screenshots
  "level.png|A level in play: the lit letters already stand where they belong"
  "level-select.png|The level select: fifteen levels a page, solved, started and new ones told apart"
  "title.png|The title screen"
  "help-1.png|The help pages explain the rules"
  "victory.png|A level solved")

set(VARNOK_METAINFO_SCREENSHOTS "")
if(SCREENSHOTS_URL)
  if(NOT SCREENSHOTS_URL MATCHES "/$")
    string(APPEND SCREENSHOTS_URL "/")
  endif()
  set(type " type=\"default\"")
  string(APPEND VARNOK_METAINFO_SCREENSHOTS "  <screenshots>\n")
  foreach(shot IN LISTS screenshots)
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 file)
    list(GET shot 1 caption)
    string(APPEND VARNOK_METAINFO_SCREENSHOTS
      "    <screenshot${type}>\n"
      "      <caption>${caption}</caption>\n"
      "      <image type=\"source\">${SCREENSHOTS_URL}${file}</image>\n"
      "    </screenshot>\n")
    set(type "")
  endforeach()
  string(APPEND VARNOK_METAINFO_SCREENSHOTS "  </screenshots>\n")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
