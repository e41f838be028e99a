# Build-time measures only: none of them changes what a program does.

# lld links the sanitizer test programs (each carries the debug information of a whole static
# library) several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TALLYHAWK_HAVE_LLD)
if(TALLYHAWK_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A whole-tree build (the gate, a clean clone) compiles the test folders a few files at a time:
# the test framework's and the standard library's headers are then read once a batch instead of
# once a file. Off by default, so an edit in a developer's tree recompiles one file.
option(TALLYHAWK_UNITY "Compile in batches (unity build) for a faster whole-tree build" OFF)
function(tallyhawk_unity target)
  if(TALLYHAWK_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
