# Build speed. A cold build spends most of its time parsing the Windows and
# test-framework headers, not compiling our code, so (tools/buildtime.sh measures it):
# - Unity (jumbo) builds: the sources of a library or test are compiled
#   QV_UNITY_BATCH at a time as one translation unit. Sources in a Windows
#   folder (win32, dx9) are batched apart from portable ones, so a Windows
#   header never reaches portable code. Files that share a unit must not both
#   define one file-local name (a static function, a type in an anonymous
#   namespace, a macro left defined): prefix such names with the file's own
#   prefix. A module that cannot yet, passes NO_UNITY to qv_library or qv_test.
#   Large units build a fifth faster than units of 8, where each unit parses
#   the same headers and instantiates the same templates again; editing one
#   source rebuilds its whole unit.
# - Precompiled headers, each built once and reused by every target: the test
#   framework for test code, <windows.h> for targets wholly in Windows folders.
#   Of the mocking library only the matchers: without its mocks and actions
#   the header loads and finishes a twentieth faster in each test unit.
# - Test code (and the test framework) is compiled without optimisation, a
#   third faster to build than -O1: the libraries it tests keep the release flags.
option(QV_UNITY "Unity (jumbo) builds of libraries and tests" ON)
set(QV_UNITY_BATCH 32 CACHE STRING "Sources per unity translation unit")
set(QV_TEST_OPTIONS -O0)
set(QV_WINDOWS_FOLDER_REGEX "(^|/)(win32|dx9)/")

# qv_precompiled_headers(): the targets that own the shared precompiled
# headers; called once, before the modules are added.
function(qv_precompiled_headers)
  set(source ${CMAKE_BINARY_DIR}/pch/pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "")
  add_library(qv_pch_windows OBJECT EXCLUDE_FROM_ALL ${source})
  target_precompile_headers(qv_pch_windows PRIVATE <windows.h>)
  if(QV_BUILD_TESTS)
    add_library(qv_pch_test OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(qv_pch_test PRIVATE gmock gtest)
    target_compile_options(qv_pch_test PRIVATE ${QV_TEST_OPTIONS})
    target_precompile_headers(qv_pch_test PRIVATE <gtest/gtest.h> <gmock/gmock-more-matchers.h>)
  endif()
endfunction()

# Puts the target's sources into unity batches, Windows folders apart, and
# reports whether every source lies in a Windows folder.
function(_qv_unity target no_unity windows_only_var)
  get_target_property(sources ${target} SOURCES)
  set(portable 0)
  set(windows 0)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source NORMALIZE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative MATCHES "${QV_WINDOWS_FOLDER_REGEX}")
      math(EXPR batch "${windows} / ${QV_UNITY_BATCH}")
      set(group w${batch})
      math(EXPR windows "${windows} + 1")
    else()
      math(EXPR batch "${portable} / ${QV_UNITY_BATCH}")
      set(group p${batch})
      math(EXPR portable "${portable} + 1")
    endif()
    set_property(SOURCE ${source} PROPERTY UNITY_GROUP ${group})
  endforeach()
  if(QV_UNITY AND NOT no_unity)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # Each source is the main file of its own build only: in a unit, the
    # anonymous-namespace types of the files it includes are not in a header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  if(windows AND NOT portable)
    set(${windows_only_var} TRUE PARENT_SCOPE)
  else()
    set(${windows_only_var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# qv_unity(<target>): unity batches for a target that add_library or
# add_executable made (test helpers, the local world's programs).
function(qv_unity target)
  _qv_unity(${target} FALSE windows_only)
endfunction()

# Compile options and precompiled header of test code (tests and their helpers).
function(qv_test_code target)
  target_compile_options(${target} PRIVATE ${QV_TEST_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM qv_pch_test)
endfunction()

# qv_library(<target> SOURCES <files...> [LINKS <targets or system libs...>] [NO_UNITY])
# One static library per module folder.
function(qv_library target)
  cmake_parse_arguments(ARG "NO_UNITY" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  if(ARG_LINKS)
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  endif()
  _qv_unity(${target} "${ARG_NO_UNITY}" windows_only)
  if(windows_only)
    target_precompile_headers(${target} REUSE_FROM qv_pch_windows)
  endif()
endfunction()

# The tests of these folders and those below them run in a new order each
# run: no test leans on what an earlier one left behind. tools/test.sh picks
# the order's seed and prints it; GoogleTest prints it too, and
# GTEST_RANDOM_SEED=<seed> repeats that order.
set(QV_TEST_SHUFFLED client/ui)

# qv_test(<target> SOURCES <files...> [LINKS <...>] [TIMEOUT <seconds>] [COST <seconds>] [NO_UNITY] [DESKTOP])
# DESKTOP: the test activates windows or moves the cursor of its desktop, so
# it runs on a desktop of its own: CTest hands it one of the run's
# (tools/common.sh qv_desktops_up, tools/wine-run.sh).
# COST: about how long the test runs, for the few that take minutes. CTest
# starts the costliest first; without it, a fresh build folder (no timings of
# an earlier run) may start a long test last and wait for it alone.
# A GoogleTest executable run by CTest under Wine.
function(qv_test target)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_UNITY;DESKTOP" "TIMEOUT;COST" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} qv_testing)
  _qv_unity(${target} "${ARG_NO_UNITY}" windows_only)
  qv_test_code(${target})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_COST)
    set_tests_properties(${target} PROPERTIES COST ${ARG_COST})
  endif()
  if(ARG_DESKTOP)
    set_tests_properties(${target} PROPERTIES RESOURCE_GROUPS desktop:1)
    set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT QV_DESKTOP_TEST=1)
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(shuffled IN LISTS QV_TEST_SHUFFLED)
    if(folder STREQUAL shuffled OR folder MATCHES "^${shuffled}/")
      set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT GTEST_SHUFFLE=1)
    endif()
  endforeach()
endfunction()

# qv_test_reference(<test target> <script> <name> <define> <comment>)
# Reference data a test checks against, written at build time by a Python
# script of the tree (with Debian's own modules) into gen/<name>.bin; the
# test gets its path as the define.
function(qv_test_reference target script name define comment)
  if(NOT TARGET ${target})
    return()
  endif()
  find_program(QV_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/gen/${name}.bin)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gen
    COMMAND ${QV_SYSTEM_PYTHON3} ${script} ${output}
    DEPENDS ${script}
    COMMENT "${comment}")
  add_custom_target(${name} DEPENDS ${output})
  add_dependencies(${target} ${name})
  target_compile_definitions(${target} PRIVATE ${define}="${output}")
endfunction()

# qv_path_kit_beside(<target>): the program loads our path kit's library by
# full path from its own folder only, so every executable that makes a map
# gets its own copy beside it.
function(qv_path_kit_beside target)
  if(NOT TARGET ${target})
    return()
  endif()
  add_dependencies(${target} PathEngine)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:PathEngine> $<TARGET_FILE_DIR:${target}>)
endfunction()

# qv_test_output_check(<test target> <check> <script> <file> <define>)
# A check of what a test writes: the test gets the file's path as the
# define, and the check <check> runs the tree's Python script (with Debian's
# own modules) on the file after the test.
function(qv_test_output_check target check script file define)
  if(NOT TARGET ${target})
    return()
  endif()
  find_program(QV_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  target_compile_definitions(${target} PRIVATE ${define}="${file}")
  set_property(TEST ${target} APPEND PROPERTY FIXTURES_SETUP ${check}_input)
  add_test(NAME ${check} COMMAND ${QV_SYSTEM_PYTHON3} ${script} ${file})
  set_tests_properties(${check} PROPERTIES FIXTURES_REQUIRED ${check}_input)
endfunction()

# qv_benchmark(<target> SOURCES <files...> [LINKS <...>])
# A measuring executable: built with the tests, run by hand, never by CTest.
function(qv_benchmark target)
  if(NOT QV_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
endfunction()
