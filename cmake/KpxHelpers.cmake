# kpx_library(<target> DEPS <libs...> [SUBDIRS <folders...>] [EXCLUDE <files...>])
# A shared library made of every .cpp/.h of the calling folder (and of the
# SUBDIRS named, each also on the include path), so adding a
# screen means adding its files, not editing this list. Shared, so the four
# programs and the ninety test programs do not each carry every library again.
function(kpx_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;SUBDIRS" ${ARGN})
  set(_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND _dirs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(_src "")
  foreach(dir ${_dirs})
    file(GLOB _dir_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND _src ${_dir_src})
  endforeach()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "/${ex}$")
  endforeach()
  add_library(${target} SHARED ${_src})
  # A header added to the folder must reach moc on the next build, not only
  # in a fresh build folder: make the code generation depend on the file list.
  set(_hdrs ${_src})
  list(FILTER _hdrs INCLUDE REGEX "\\.h$")
  set_property(TARGET ${target} PROPERTY AUTOGEN_TARGET_DEPENDS ${_hdrs})
  # With Ninja those dependencies are only order-only, and moc's own depfile
  # does not know a header that did not exist at its last run: when the
  # folder's header list changes, drop moc's stamp so it runs again.
  string(JOIN "\n" _hdr_list ${_hdrs})
  set(_hdr_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers.txt)
  set(_old_list "")
  if(EXISTS ${_hdr_file})
    file(READ ${_hdr_file} _old_list)
  endif()
  if(NOT _old_list STREQUAL _hdr_list)
    file(WRITE ${_hdr_file} "${_hdr_list}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  target_include_directories(${target} PUBLIC ${_dirs} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  # Designated initialisers name only the fields they set; GCC 12 would warn
  # about every field left to its default.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()

# kpx_test(<file.cpp> LIBS <libs...> [DB])
# One Qt Test executable per file. With DB the test runs once per engine
# (SQLite always; PostgreSQL when KPX_TEST_PG names a server).
function(kpx_test file)
  cmake_parse_arguments(ARG "DB" "" "LIBS" ${ARGN})
  get_filename_component(name ${file} NAME_WE)
  add_executable(${name} ${file})
  target_link_libraries(${name} PRIVATE kpx_testsupport ${ARG_LIBS} Qt6::Test)
  if(KPX_SANITIZE MATCHES "thread")
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/scripts/sanitizers/no_gui_thread_pool.cpp)
    target_link_options(${name} PRIVATE -Wl,--export-dynamic-symbol=_ZN11QThreadPool14globalInstanceEv)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen")
  if(ARG_DB)
    add_test(NAME ${name}_sqlite COMMAND ${name})
    set_tests_properties(${name}_sqlite PROPERTIES ENVIRONMENT "${env};KPX_TEST_ENGINE=SQLITE" LABELS "db;sqlite")
    add_test(NAME ${name}_postgresql COMMAND ${name})
    set_tests_properties(${name}_postgresql PROPERTIES ENVIRONMENT "${env};KPX_TEST_ENGINE=POSTGRESQL" LABELS "db;postgresql")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()
