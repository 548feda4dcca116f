# Helpers that keep target definitions short. A library's sources are
# collected from its folder and the folders below it, so adding a file needs
# no edit here; link lines stay explicit and follow the layering (a library
# links only the layers below it).

# qv_collect_sources(var folders...): the .cpp files of the folders (relative
# to the current source folder) and of every folder below them, sorted. A
# library's files lie in subfolders by concern; a folder below with a
# CMakeLists.txt of its own holds another target, and neither it nor what
# lies below it is collected.
function(qv_collect_sources var)
  set(found)
  foreach(f ${ARGN})
    get_filename_component(root ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE all CONFIGURE_DEPENDS LIST_DIRECTORIES false ${root}/*.cpp)
    file(GLOB_RECURSE others CONFIGURE_DEPENDS LIST_DIRECTORIES false ${root}/*/CMakeLists.txt)
    foreach(other ${others})
      get_filename_component(dir ${other} DIRECTORY)
      set(kept)
      foreach(src ${all})
        string(FIND "${src}" "${dir}/" at)
        if(NOT at EQUAL 0)
          list(APPEND kept ${src})
        endif()
      endforeach()
      set(all ${kept})
    endforeach()
    list(APPEND found ${all})
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# qv_library(name DIR folder [FOLDERS more...] LINKS deps... [PUBLIC_INCLUDE dir])
function(qv_library name)
  cmake_parse_arguments(A "" "DIR;PUBLIC_INCLUDE" "FOLDERS;LINKS" ${ARGN})
  qv_collect_sources(srcs ${A_DIR} ${A_FOLDERS})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    qv_warnings(${name})
    set(scope PUBLIC)
  else()
    # Nothing to compile yet: a header-only layer.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  qv_pch_kind(kind ${A_LINKS})
  set_target_properties(${name} PROPERTIES QV_PCH_KIND ${kind})
  if(srcs)
    qv_use_pch(${name} ${kind})
    qv_unity(${name} ${srcs})
  endif()
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${name} ${scope} ${A_PUBLIC_INCLUDE})
  endif()
  target_link_libraries(${name} ${scope} ${A_LINKS})
endfunction()

# qv_test_code(target): the target is test code (test programs, their
# helpers and the fuzz targets' corpus replays). It is built at -O0 in
# release and sanitizer builds alike (the code under test stays at the
# build's level): compiling gtest's macros with optimisation costs more time
# than the tests save.
function(qv_test_code target)
  if(QV_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# qv_test(name DIR folder LINKS deps... [LABELS labels...] [ARGS arguments...] [GUI] [NOMAIN])
# One test executable per test folder; GUI tests run on a display of their
# own (tests/support/ondisplay.sh) and without leak checking (GTK keeps
# caches alive). ARGS go to the test's run after the defaults.
function(qv_test name)
  cmake_parse_arguments(A "GUI;NOMAIN" "DIR" "LINKS;LABELS;FOLDERS;ARGS" ${ARGN})
  set(globs)
  foreach(f ${A_DIR} ${A_FOLDERS})
    list(APPEND globs ${f}/*.cpp ${f}/*.h)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  qv_warnings(${name})
  qv_test_code(${name})
  qv_pch_kind(kind ${A_LINKS})
  qv_use_pch(${name} ${kind}_test)
  qv_unity(${name} ${srcs})
  if(A_NOMAIN)
    target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}")
  # A GUI test program runs on an X display of its own (a fresh Xvfb for the
  # run), so that window tests that move the pointer or take the focus run
  # side by side with every other test.
  if(A_GUI)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/ondisplay.sh $<TARGET_FILE:${name}> --gtest_brief=1 ${A_ARGS})
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 ${A_ARGS})
  endif()
  set(labels unit ${A_LABELS})
  if("tsan" IN_LIST A_LABELS)
    set_property(GLOBAL APPEND PROPERTY QV_TSAN_TARGETS ${name})
  endif()
  set(env "QV_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
  if(A_GUI)
    list(APPEND labels gui)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# qv_bench(name SOURCES files... LINKS deps...)
function(qv_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  qv_warnings(${name})
  qv_pch_kind(kind ${A_LINKS})
  qv_use_pch(${name} ${kind}_bench)
  target_link_libraries(${name} PRIVATE ${A_LINKS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endfunction()

# qv_numbered_copies(target stem): three copies of a shared library target
# beside the program, stem.1.so to stem.3.so, as real files (each loads as an
# instance of its own); the target <target>_copies makes them.
function(qv_numbered_copies target stem)
  set(copies)
  foreach(n 1 2 3)
    set(copy ${QV_BIN_DIR}/${stem}.${n}.so)
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${copy}
      DEPENDS ${target} VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(${target}_copies ALL DEPENDS ${copies})
endfunction()
