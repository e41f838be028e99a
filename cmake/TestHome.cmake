# Every test runs with a home folder of its own under the build tree: whatever it (or a program
# it starts) writes to the user's data, configuration, cache or state folders lands there, never
# in the real home of whoever runs the suite.
function(tallyhawk_test_home_environment name out)
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" folder "${name}")
  set(home ${PROJECT_BINARY_DIR}/test-home/${folder})
  file(MAKE_DIRECTORY ${home})
  set(${out} "HOME=${home};XDG_DATA_HOME=${home}/.local/share;XDG_CONFIG_HOME=${home}/.config"
    "XDG_CACHE_HOME=${home}/.cache;XDG_STATE_HOME=${home}/.local/state" PARENT_SCOPE)
endfunction()

function(tallyhawk_test_home test)
  tallyhawk_test_home_environment(${test} environment)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${environment})
endfunction()
