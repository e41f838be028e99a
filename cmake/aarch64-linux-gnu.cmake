# Cross build for 64-bit ARM Linux (a Raspberry Pi class board) with Debian's cross compiler.
# Used by scripts/cross-arm64, with the Qt layer off: the core, tallyhawk-log, tallyhawk-sim and
# the core tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TALLYHAWK_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TALLYHAWK_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TALLYHAWK_CROSS_TRIPLE}-g++)

# g++ 12's flow warnings, which follow inlining at -O2, fire on this target inside the standard
# library where x86-64 sees nothing (a vector's insert, a string's append, a table of cases with
# strings): they stay warnings here, while the host's g++ and clang builds keep every warning an
# error.
set(CMAKE_CXX_FLAGS_INIT "-Wno-error=array-bounds -Wno-error=restrict -Wno-error=stringop-overflow \
-Wno-error=stringop-overread -Wno-error=maybe-uninitialized")

set(CMAKE_FIND_ROOT_PATH /usr/${TALLYHAWK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests (and the manual pages, made from --help) run under qemu-user where it is installed,
# with the target's C library and loader from the cross compiler's root.
find_program(TALLYHAWK_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
if(TALLYHAWK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLYHAWK_QEMU} -L /usr/${TALLYHAWK_CROSS_TRIPLE})
endif()

# The .deb of the command-line programs: Debian's name for the architecture, and the libraries
# the programs link, at the first versions with the newest symbols they take (GLIBC_2.34,
# GLIBCXX_3.4.30; scripts/cross-arm64 checks that none newer is taken).
set(TALLYHAWK_DEB_ARCHITECTURE arm64)
set(TALLYHAWK_CROSS_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
