# One ctest entry per GoogleTest suite rather than one per case: under the sanitizers starting the
# process costs more than most cases do. The suites are listed when ctest reads the build folder,
# so a new suite or case needs no edit here. A failure names the suite; its output names the case.
#
#   tallyhawk_add_gtest_suites(TARGET LABEL label [PTY regex] [SOAK regex] [TIMEOUT seconds])
#
# Suites whose names match PTY run programs over real pseudo-terminals in real time: they get the
# label pty and take the lock "realtime" so that no two of them run at once. Suites matching SOAK
# get the label soak. Every suite runs with a home folder of its own (TestHome.cmake).
function(tallyhawk_add_gtest_suites target)
  cmake_parse_arguments(ARG "" "LABEL;PTY;SOAK;TIMEOUT" "" ${ARGN})
  if(NOT ARG_PTY)
    set(ARG_PTY "^$")
  endif()
  if(NOT ARG_SOAK)
    set(ARG_SOAK "^$")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(TARGET ${target})
  # A cross build's tests are listed and run through the emulator (empty otherwise).
  set(EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(HOME_ROOT ${PROJECT_BINARY_DIR}/test-home)
  set(template ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake.in)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/GTestSuitesList.cmake.in ${template} @ONLY)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${script} INPUT ${template})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
