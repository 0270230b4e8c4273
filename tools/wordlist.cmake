# Turns scowl's graded lists into the word list compiled into the game:
#   cmake -DSCOWL_DIR=... -DSCOWL_SIZE=35 -DEXCLUDE=exclude.txt -DOUTPUT=words_data.cpp -P wordlist.cmake
# Takes the English and American word lists of every size up to SCOWL_SIZE (not the
# proper names, abbreviations, contractions or capitalised words, which scowl keeps
# apart), keeps the words of 2 to 9 letters a to z, drops those in EXCLUDE, and writes
# one upper-case, sorted, separator-free string per length. A script rather than a
# compiled tool, so a cross build (the browser's) makes the same file.
cmake_minimum_required(VERSION 3.25)

set(inputs)
foreach(size 10 20 35 40 50 55 60 70 80 95)
  if(size GREATER SCOWL_SIZE)
    break()
  endif()
  foreach(kind english american)
    set(file ${SCOWL_DIR}/${kind}-words.${size})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: install the scowl package")
    endif()
    list(APPEND inputs ${file})
  endforeach()
endforeach()

file(STRINGS ${EXCLUDE} excluded REGEX "^[a-z]+$")

set(pattern "[a-z]")
set(body "// Made by tools/wordlist.cmake from scowl's lists up to size ${SCOWL_SIZE}; do not edit.\n")
string(APPEND body "#include \"puzzle/words.h\"\n\nconst std::string_view shippedWords[longestWord + 1] = {\n    {},\n    {},\n")
foreach(length RANGE 2 9)
  string(APPEND pattern "[a-z]")
  if(length EQUAL 2)
    set(pattern "[a-z][a-z]")
  endif()
  set(words)
  foreach(file IN LISTS inputs)
    file(STRINGS ${file} found REGEX "^${pattern}$" ENCODING UTF-8)
    list(APPEND words ${found})
  endforeach()
  list(REMOVE_DUPLICATES words)
  if(excluded)
    list(REMOVE_ITEM words ${excluded})
  endif()
  list(SORT words)
  list(JOIN words "" joined)
  string(TOUPPER "${joined}" joined)
  # Lines of ten words, so the file stays readable.
  math(EXPR line "${length} * 10")
  string(REPEAT "." ${line} dots)
  string(REGEX REPLACE "(${dots})" "\\1\"\n        \"" joined "${joined}")
  string(APPEND body "    \"${joined}\",\n")
endforeach()
string(APPEND body "};\n")
file(WRITE ${OUTPUT}.new "${body}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
