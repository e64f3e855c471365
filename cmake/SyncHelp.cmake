# cmake -DSRC=<source HELP> -DDST=<bin/HELP> -P SyncHelp.cmake
# Makes the help folder beside the programs hold exactly the documents of
# the source folder: new and changed ones are copied, removed ones go (a
# stale 1211.TXT would otherwise be opened before a new 1211.PDF).
cmake_minimum_required(VERSION 3.20)
file(MAKE_DIRECTORY "${DST}")
set(_src)
if(IS_DIRECTORY "${SRC}")
  file(GLOB _src LIST_DIRECTORIES false RELATIVE "${SRC}" "${SRC}/*")
endif()
file(GLOB _dst LIST_DIRECTORIES false RELATIVE "${DST}" "${DST}/*")
foreach(f IN LISTS _dst)
  if(NOT f IN_LIST _src)
    file(REMOVE "${DST}/${f}")
  endif()
endforeach()
foreach(f IN LISTS _src)
  configure_file("${SRC}/${f}" "${DST}/${f}" COPYONLY)
endforeach()
