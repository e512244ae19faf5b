# attractor_test(): every GoogleTest program of the tests, made the one way, so that each of their tests
# runs under the same rules: the project's warnings, a test that calls GTEST_SKIP() shown as skipped (not
# passed), a timeout, the label that says which of CI's passes runs it (the top of tests/CMakeLists.txt),
# and under the sanitizers the environment a test needs that preloads libfaketime. Without GoogleTest
# they make nothing (tests/CMakeLists.txt then adds one skipped test that says so).
#
#   attractor_test(<target>
#     SOURCES <file>...              its sources, relative to the folder that calls it
#     [LIBRARIES <library>...]       linked, with GoogleTest's main()
#     [DEFINITIONS <NAME=value>...]  preprocessor definitions of its sources
#     [DEPENDS <target>...]          built before it: the programs its tests run
#     [FILTER <gtest filter>]        only the tests the filter selects
#     [PREFIX <prefix>]              put before each test's name
#     [LABEL <label>]                dos, windows, release, display or web; none runs in every pass
#     [TIMEOUT <seconds>]            each test's; DEFAULT_TEST_TIMEOUT when not given
#     [FAKETIME]                     its tests preload libfaketime
#     [PROPERTIES <name> <value>...]) more of the tests' properties (their fixtures)
#
#   attractor_test_discover(<target> [FILTER ...] [PREFIX ...] [LABEL ...] [TIMEOUT ...] [FAKETIME]
#                           [PROPERTIES ...])
#     more tests of a program attractor_test() made, under properties of their own: one program whose
#     tests run in different passes is discovered once per pass, each time with a filter.
include(GoogleTest)

# Generous for a loaded machine or two cores: the slowest tests' waits are each a deadline of their own
# (tests/support/deadline.h), and a test that hangs still ends.
set(DEFAULT_TEST_TIMEOUT 300)
# Listing a program's tests is quick, but on a machine busy with other builds it may take more than
# CMake's 5 s, and a listing that times out fails the build.
set(TEST_DISCOVERY_TIMEOUT 60)
# The line GoogleTest prints for a test that called GTEST_SKIP().
set(GTEST_SKIPPED_LINE "\\[  SKIPPED \\]")

function(attractor_test_discover target)
  if(NOT TARGET GTest::gtest_main)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 test "FAKETIME" "FILTER;PREFIX;LABEL;TIMEOUT" "PROPERTIES")
  if(test_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "attractor_test_discover(${target}): unknown arguments ${test_UNPARSED_ARGUMENTS}")
  endif()
  set(discovery "")
  if(DEFINED test_FILTER)
    list(APPEND discovery TEST_FILTER "${test_FILTER}")
  endif()
  if(DEFINED test_PREFIX)
    list(APPEND discovery TEST_PREFIX "${test_PREFIX}")
  endif()
  if(NOT DEFINED test_TIMEOUT)
    set(test_TIMEOUT ${DEFAULT_TEST_TIMEOUT})
  endif()
  set(properties SKIP_REGULAR_EXPRESSION "${GTEST_SKIPPED_LINE}" TIMEOUT ${test_TIMEOUT} ${test_PROPERTIES})
  if(DEFINED test_LABEL)
    list(APPEND properties LABELS ${test_LABEL})
  endif()
  # libfaketime is preloaded in front of the sanitizers' runtime, which they must be told to accept.
  if(test_FAKETIME AND ATTRACTOR_SANITIZE)
    list(APPEND properties ENVIRONMENT ASAN_OPTIONS=verify_asan_link_order=0)
  endif()
  gtest_discover_tests(${target} ${discovery} DISCOVERY_TIMEOUT ${TEST_DISCOVERY_TIMEOUT} PROPERTIES ${properties})
endfunction()

function(attractor_test target)
  cmake_parse_arguments(PARSE_ARGV 1 test "FAKETIME" "FILTER;PREFIX;LABEL;TIMEOUT"
                        "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS;PROPERTIES")
  if(test_UNPARSED_ARGUMENTS OR NOT test_SOURCES)
    message(FATAL_ERROR "attractor_test(${target}): SOURCES missing or unknown arguments ${test_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET GTest::gtest_main)
    return()
  endif()
  add_executable(${target} ${test_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${test_LIBRARIES} GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE ${test_DEFINITIONS})
  target_compile_options(${target} PRIVATE ${WARNINGS})
  if(test_DEPENDS)
    add_dependencies(${target} ${test_DEPENDS})
  endif()
  set(discovery "")
  foreach(option FILTER PREFIX LABEL TIMEOUT)
    if(DEFINED test_${option})
      list(APPEND discovery ${option} "${test_${option}}")
    endif()
  endforeach()
  if(test_FAKETIME)
    list(APPEND discovery FAKETIME)
  endif()
  if(test_PROPERTIES)
    list(APPEND discovery PROPERTIES ${test_PROPERTIES})
  endif()
  attractor_test_discover(${target} ${discovery})
endfunction()
