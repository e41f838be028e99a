# What a new user tries first: --help and --version of every program, with no display at all
# (no X or Wayland server named, no platform chosen), print their text and end with status 0.
#   cmake -DCONSOLE=... -DSIM=... -DLOG=... -DVERSION=x.y.z -P CheckFirstRun.cmake
set(env ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
foreach(program IN ITEMS CONSOLE SIM LOG)
  get_filename_component(name ${${program}} NAME)
  foreach(option --help --version)
    execute_process(COMMAND ${env} ${${program}} ${option} OUTPUT_VARIABLE out ERROR_VARIABLE err
      RESULT_VARIABLE status TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name} ${option}: status ${status}\n${out}${err}")
    endif()
    if(option STREQUAL --version AND NOT out STREQUAL "${name} ${VERSION}\n")
      message(FATAL_ERROR "${name} --version printed \"${out}\", not \"${name} ${VERSION}\"")
    endif()
    if(option STREQUAL --help AND NOT out MATCHES "Usage: ([^ ]*/)?${name} ")
      message(FATAL_ERROR "${name} --help printed no usage:\n${out}${err}")
    endif()
  endforeach()
endforeach()
