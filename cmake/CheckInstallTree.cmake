# Installs the build into a scratch folder and checks what the package is made of: the
# programs, the desktop entry (valid, where desktop-file-validate is installed), the icon, the
# udev rule (seat access only, never a device open to all) and the manual pages.
# Arguments: BUILD (the build folder), WORK (a scratch folder), CONSOLE (ON when the console is built).
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/usr
  OUTPUT_QUIET RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "install failed: ${err}")
endif()
set(expected bin/tallyhawk-log bin/tallyhawk-sim lib/udev/rules.d/60-tallyhawk.rules
  share/man/man1/tallyhawk-log.1.gz share/man/man1/tallyhawk-sim.1.gz)
if(CONSOLE)
  list(APPEND expected bin/tallyhawk-console share/applications/tallyhawk-console.desktop
    share/icons/hicolor/scalable/apps/tallyhawk-console.svg)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${WORK}/usr/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(STRINGS ${WORK}/usr/lib/udev/rules.d/60-tallyhawk.rules rules REGEX "^[^#]")
foreach(rule IN LISTS rules)
  if(NOT rule MATCHES "TAG\\+=\"uaccess\"" OR rule MATCHES "MODE")
    message(FATAL_ERROR "a udev rule must grant seat access only: ${rule}")
  endif()
endforeach()

execute_process(COMMAND gzip -dc ${WORK}/usr/share/man/man1/tallyhawk-log.1.gz
  OUTPUT_VARIABLE page RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT page MATCHES "^\\.TH TALLYHAWK-LOG 1" OR NOT page MATCHES "cal\\\\-diff A B"
    OR NOT page MATCHES "\\.SH FILES")
  message(FATAL_ERROR "tallyhawk-log.1 is not the manual page of its --help:\n${page}")
endif()

find_program(VALIDATE desktop-file-validate)
if(CONSOLE AND VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${WORK}/usr/share/applications/tallyhawk-console.desktop
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop entry: ${out}")
  endif()
endif()
