# Build speed: sources compiled in batches (unity build), precompiled headers, the compiler
# cache, a fast linker. A cold ./test must fit a two-core machine, and most of its time is spent
# parsing the same standard, GoogleTest and kit headers again for every file and linking large
# sanitizer programs.
# -DMVX_UNITY_BUILD=OFF -DMVX_PRECOMPILED_HEADERS=OFF compiles file by file, which rebuilds less
# after a one-file change and shows a missing #include.

option(MVX_UNITY_BUILD "Compile each library and test program in batches of sources" ON)
set(MVX_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of a library")
# A test program's batches are larger: each batch parses again the kit headers that the
# precompiled header leaves out and instantiates GoogleTest's templates again, and batches of 32
# compiled the test programs in a seventh less CPU time than of 16 (386 against 450 s), while the
# kit library took as long with either.
set(MVX_TEST_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch of a test program")
option(MVX_PRECOMPILED_HEADERS "Precompile the standard, GoogleTest and widest kit headers" ON)
option(MVX_FAST_LINKER "Link with mold, else lld, when installed" ON)

if(MVX_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${MVX_UNITY_BATCH_SIZE})
  # GCC takes each source of a batch for a header and flags a type of the source's anonymous
  # namespace used in one of its named types, which is sound in a source file.
  add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
endif()

if(MVX_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(ld mold lld)
    check_linker_flag(CXX -fuse-ld=${ld} MVX_LINKER_${ld})
    if(MVX_LINKER_${ld})
      add_link_options(-fuse-ld=${ld})
      break()
    endif()
  endforeach()
endif()

# Clang stamps a precompiled header with its headers' times and refuses one whose times differ,
# as a header handed back by the compiler cache does; the stamp is left out.
if(MVX_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# Compiles go through ccache when installed. It caches compiles that use a precompiled header
# only when told that the header's time stamps and macros may be ignored (the .gch is itself an
# input it hashes).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(launcher ${CCACHE_PROGRAM})
  if(MVX_PRECOMPILED_HEADERS)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  endif()
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# Standard headers most sources of the libraries include (directly or through the kit's str.h).
set(MVX_LIBRARY_PCH <string> <cstring> <cstdlib> <cmath> <algorithm> <atomic> <new> <utility>)

# The libraries precompile the standard headers they share, and the further headers named
# (ARGN) that most of a library's sources include.
function(mvx_library_pch target)
  if(MVX_PRECOMPILED_HEADERS)
    foreach(header ${MVX_LIBRARY_PCH} ${ARGN})
      target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
  endif()
endfunction()

# Test programs share one precompiled header: GoogleTest and the kit headers most tests include.
# It is built by a small target of its own, so that a build of a few test programs (the
# ThreadSanitizer build) compiles nothing else for it.
function(mvx_test_pch target)
  if(NOT MVX_PRECOMPILED_HEADERS)
    return()
  endif()
  if(NOT TARGET mvx_test_pch)
    set(stub ${CMAKE_BINARY_DIR}/mvx_test_pch.cpp)
    file(WRITE ${stub} "")
    add_library(mvx_test_pch OBJECT ${stub})
    mvx_program_options(mvx_test_pch)
    target_link_libraries(mvx_test_pch PRIVATE vorn GTest::gtest)
    # The kit headers are named through the include path, as the sources name them.
    target_precompile_headers(mvx_test_pch PRIVATE
      ${MVX_LIBRARY_PCH} <vector> <thread> <chrono> <functional> <gtest/gtest.h>
      <vorn/elements/element.h> <vorn/runtime/window.h> <vorn/platform/headless/test_platform.h>)
    # The precompiled header itself is never taken from the compiler cache: it records the
    # absolute paths of the headers it read, and the cache (with its base folder set so that
    # checkouts share entries) would hand one checkout's header to another, which then reads
    # its own copy of a kit header a second time ("redefinition" errors).
    set_target_properties(mvx_test_pch PROPERTIES CXX_COMPILER_LAUNCHER "")
  endif()
  target_precompile_headers(${target} REUSE_FROM mvx_test_pch)
endfunction()

# Sources compiled on their own even in a unity build: their file-local helpers have the names,
# but not the behaviour, of another file's helpers in the same program.
set(MVX_UNITY_SKIP
  tests/base/settings_util_test.cpp
  tests/base/squaretree_test.cpp
  tests/vorn/base/arena_test.cpp
  tests/vorn/base/process_run_test.cpp
  tests/vorn/elements/color_test.cpp
  tests/vorn/elements/fonts_test.cpp
  tests/vorn/elements/ids_test.cpp
  tests/fs/archive/archive_index_test.cpp
  tests/fs/archive/archive_index_build_test.cpp
  tests/fs/fs_ops_test.cpp
  tests/vorn/runtime/preferred_locales_test.cpp
  tests/vorn/shell/component_natives_test.cpp
  tests/vorn/shell/failure_display_test.cpp
  tests/vorn/shell/failure_text_test.cpp
  tests/vorn/shell/prelude_test.cpp
  tests/vorn/shell/script_view_paint_test.cpp
  tests/vorn/shell/script_view_test.cpp
  # Xlib's macros (Bool, Status, None) rename what the files after it in a batch declare.
  tests/gtk/window_shot.cpp
  tests/gtk/xvfb_server_test.cpp
  tests/vorn_shell/gtk/vorn_shell_window_test.cpp)
foreach(file ${MVX_UNITY_SKIP})
  set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()

# The real-window tests' screenshot reader turns every pixel of the dozens of shots a test takes
# into RGB, and the tests compare them pixel by pixel through it; unoptimised it was a third of
# those tests' processor time. It compiles optimised, with every sanitizer check kept, and so
# outside the programs' precompiled header, which is built unoptimised.
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/gtk/window_shot.cpp PROPERTIES COMPILE_OPTIONS -O2
                            SKIP_PRECOMPILE_HEADERS ON)
