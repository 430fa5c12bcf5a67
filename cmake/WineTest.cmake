# GoogleTest from Debian's source package, built with the cross compiler, and
# corvane_add_gtest() to register a test program with ctest.
#
#   corvane_add_gtest(<name> SOURCES <files...> [LIBS <libs...>] [SERIAL]
#                     [TIMEOUT <s>] [ENVIRONMENT <VAR=value...>])
#
# Each test case becomes its own ctest entry (one fresh process per case), so a
# failing case names itself. Both builds run their tests: the x86_64 tree in a
# 64-bit Wine prefix, the i686 tree in a 32-bit one (tools/wine-run.sh reads the
# tree's bin/wine-arch, written here).
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${GTEST_SOURCE_DIR} (apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Test programs keep line tables and function names (what a crash report of theirs
# shows) but not the full debug information of the product: it doubles their compile
# time and makes each link read some 20 MB. What the crash reporter reads of locals
# and types is tested on programs built like the deliverables (tests/crash).
set(CORVANE_TEST_DEBUG -g1)
foreach(lib gtest gtest_main gmock gmock_main)
  target_compile_options(${lib} PRIVATE ${CORVANE_TEST_DEBUG})
endforeach()

include(GoogleTest)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  file(WRITE ${CMAKE_BINARY_DIR}/bin/wine-arch "win64\n")
else()
  file(WRITE ${CMAKE_BINARY_DIR}/bin/wine-arch "win32\n")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-run.sh --build-dir ${CMAKE_BINARY_DIR})
# One Xvfb and one wineserver for the whole run, stopped at the end even when tests fail.
add_test(NAME wine_start COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-run.sh --build-dir ${CMAKE_BINARY_DIR} --start)
add_test(NAME wine_stop COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-run.sh --build-dir ${CMAKE_BINARY_DIR} --stop)
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

function(corvane_add_gtest name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${CORVANE_TEST_DEBUG})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  # The runner judges each case (tools/wine-run.sh): 77 when it skipped itself and the
  # program ended with 0. GoogleTest's discovery also gives each entry a skip pattern,
  # which would win over any exit status and cannot be taken back (ctest adds patterns):
  # the runner never lets the text it looks for through.
  set(props FIXTURES_REQUIRED wine TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77)
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(T_ENVIRONMENT)
    # Through the runner: a list-valued ENVIRONMENT would not survive test discovery.
    set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
    foreach(var ${T_ENVIRONMENT})
      list(APPEND emulator --env ${var})
    endforeach()
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${emulator})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 300
    PROPERTIES ${props})
endfunction()
