# Fails when a file of a game layer includes a header of a game folder above it (cmake -P,
# from game/CMakeLists.txt, which runs it before the layer compiles):
#
#   cmake -DLAYER=flow -DALLOWED=services,flow -DFILES=a.cpp,b.h -DSTAMP=out.stamp -P GameLayerIncludes.cmake
#
# ALLOWED lists the folders of game/ the layer may include: its own and those below. Includes
# outside game/ (engine, the standard library) are not this check's business.
cmake_minimum_required(VERSION 3.25)
foreach(required LAYER ALLOWED FILES STAMP)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "GameLayerIncludes.cmake needs -D${required}=...")
  endif()
endforeach()
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" files "${FILES}")

set(violations)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]game/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]game/([^/\">]+)/.*$" "\\1" folder "${line}")
    if(NOT folder IN_LIST allowed)
      string(STRIP "${line}" shown)
      list(APPEND violations "  ${file}: ${shown}")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" listed)
  message(FATAL_ERROR "game_${LAYER} includes a folder above it (it may include game/ ${ALLOWED} only):\n${listed}\n"
                      "Move the shared piece down to a folder both use, or hand the dependency in from above.")
endif()
file(TOUCH "${STAMP}")
