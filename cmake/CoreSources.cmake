# The core library: standard C++ only. Each subsystem folder contributes its sources.
set(TALLYHAWK_CORE_DIRS base codes settings frame link tune dash record logfile command app)
set(TALLYHAWK_CORE_SOURCES)
foreach(dir IN LISTS TALLYHAWK_CORE_DIRS)
  file(GLOB dir_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/${dir}/*.h)
  list(APPEND TALLYHAWK_CORE_SOURCES ${dir_sources})
endforeach()

file(GLOB TALLYHAWK_SIM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/sim/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sim/*.h)
list(REMOVE_ITEM TALLYHAWK_SIM_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/sim/sim_main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sim/pty_server.cpp)
