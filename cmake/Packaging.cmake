# What `cmake --install` puts where, and the .deb that `cmake --build . --target package` makes
# of it: the programs, a desktop entry and icon, the udev rule for the logger's adapter and
# manual pages for the command-line programs.
include(GNUInstallDirs)

set(TALLYHAWK_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(TALLYHAWK_INSTALLED_PROGRAMS tallyhawk-sim tallyhawk-log)
if(TARGET tallyhawk-console)
  # The console carries the flasher inside itself, so the flasher is not installed apart.
  list(PREPEND TALLYHAWK_INSTALLED_PROGRAMS tallyhawk-console)
  install(FILES ${TALLYHAWK_PACKAGING_DIR}/linux/tallyhawk-console.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TALLYHAWK_PACKAGING_DIR}/linux/tallyhawk-console.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(TARGETS ${TALLYHAWK_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# udev reads /usr/lib/udev/rules.d on every merged-/usr system.
install(FILES ${TALLYHAWK_PACKAGING_DIR}/udev/60-tallyhawk.rules DESTINATION lib/udev/rules.d)

# Manual pages from the programs' --help, made when installing so that a plain build does
# not run the programs.
set(TALLYHAWK_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(TALLYHAWK_LOG_FILES "Without --settings, export and download read the console's settings file:\
 tallyhawk-console.INI beside the programs while their folder is writable, else\
 $XDG_CONFIG_HOME/TKC/tallyhawk-console.INI (~/.config/TKC/ when XDG_CONFIG_HOME is not set).\
 tallyhawk-log --help names the file in use.")
# A cross build runs its programs through the emulator (qemu-user for ARM64).
function(tallyhawk_man_page target summary files)
  install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DPROGRAM=$<TARGET_FILE:${target}>\"
      \"-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}\"
      \"-DNAME=${target}\" \"-DSUMMARY=${summary}\" \"-DVERSION=${PROJECT_VERSION}\"
      \"-DFILES=${files}\" \"-DOUT=${TALLYHAWK_MAN_DIR}/${target}.1.gz\"
      -P \"${CMAKE_CURRENT_SOURCE_DIR}/cmake/ManPage.cmake\" COMMAND_ERROR_IS_FATAL ANY)")
  install(FILES ${TALLYHAWK_MAN_DIR}/${target}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
tallyhawk_man_page(tallyhawk-log "reads, converts and transfers Tallyhawk logs and calibrations"
  "${TALLYHAWK_LOG_FILES}")
tallyhawk_man_page(tallyhawk-sim "a simulated Tallyhawk logger on a pseudo-terminal" "")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Tallyhawk Console developers")
if(TARGET tallyhawk-console)
  set(CPACK_PACKAGE_NAME tallyhawk-console)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop console for the Tallyhawk engine data logger")
  set(CPACK_PACKAGE_DESCRIPTION "Shows, records and replays the logger's engine data on gauges and \
charts, reads and writes its calibration, and converts its logs. Also holds tallyhawk-log, the \
command-line log and calibration tool, and tallyhawk-sim, a simulated logger.")
  # Loaded as plugins, so the library scan cannot see them: a Wayland session runs natively with
  # the first (X11 through XWayland otherwise).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
else()
  # Without the Qt layer (a board without a screen): the command-line programs alone, which the
  # console's package also holds.
  set(CPACK_PACKAGE_NAME tallyhawk-tools)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Command-line tools for the Tallyhawk engine data logger")
  set(CPACK_PACKAGE_DESCRIPTION "tallyhawk-log records from the logger without a desktop, \
downloads its onboard logs, reads, repairs and converts log files, and reads and writes its \
calibration; tallyhawk-sim is a simulated logger on a pseudo-terminal.")
  set(CPACK_DEBIAN_PACKAGE_CONFLICTS tallyhawk-console)
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tallyhawk Console developers")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps knows only the host's libraries: the toolchain file names the target's.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TALLYHAWK_CROSS_DEPENDS}")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TALLYHAWK_DEB_ARCHITECTURE})
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${TALLYHAWK_PACKAGING_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
