# Source globbing: a new file in a layer folder joins its library on the next build.

function(mvx_glob_sources out)
  set(all "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  if(NOT all)
    # A library must have a source; a layer that is still empty gets a blank one.
    set(blank ${CMAKE_BINARY_DIR}/blank_${out}.cpp)
    file(WRITE ${blank} "")
    set(all ${blank})
  endif()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The tests of the application's feature folders (tests/<folder>/, mirroring src/<folder>/) share
# a program a few folders each: a program per folder would compile more, emptier unity batches
# and link more sanitizer programs. The program is named after its first folder. The layer map's
# test (tests/layers_test.cpp, of the whole tree) joins the first.
set(MVX_TEST_PROGRAM_ app)
foreach(folder app settings commands places tools terminal remote
               places_cleaner places_pe places_processes places_stocks places_torrents places_winget
               tools_authenticator tools_compare tools_duplicates tools_image_view tools_preview tools_rename
               tools_sync)
  set(MVX_TEST_PROGRAM_${folder} app)
endforeach()
foreach(folder file_list window window_chrome)
  set(MVX_TEST_PROGRAM_${folder} file_list)
endforeach()
# The vorn-shell command's real-window test runs with the kit's other real-window tests.
set(MVX_TEST_PROGRAM_vorn_shell_gtk vorn_platform_gtk)
foreach(folder transfer text_tab)
  set(MVX_TEST_PROGRAM_${folder} transfer)
endforeach()
# The file systems' rooms (tests/fs/local, tests/fs/s3, ...) share the file systems' program; the
# SFTP tests (whose program is also ssh's password program) and the put.io sign-in keep theirs.
foreach(folder fs fs_local fs_archive fs_remote fs_s3 fs_putio fs_pixeldrain)
  set(MVX_TEST_PROGRAM_${folder} fs)
endforeach()

# Every folder under tests/ that holds *_test.cpp files becomes one executable, named after
# its path (tests/vorn/base -> vorn_base_tests), or joins the program its MVX_TEST_PROGRAM_<name>
# names (tests/window -> file_list_tests); cmake/TestRuns.cmake registers how CTest runs it.
function(mvx_add_test_executables root)
  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS ${root}/*_test.cpp)
  set(dirs "")
  foreach(f ${test_files})
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(programs "")
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${root} ${d})
    string(REPLACE "/" "_" name "${rel}")
    set(grouped FALSE)
    if(DEFINED MVX_TEST_PROGRAM_${name})
      set(name ${MVX_TEST_PROGRAM_${name}})
      set(grouped TRUE)
    endif()
    if(NOT name IN_LIST programs)
      list(APPEND programs ${name})
      set(rel_${name} ${rel})
      set(grouped_${name} ${grouped})
      set(srcs_${name} "")
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs_${name} ${srcs})
  endforeach()
  # all_tsan_tests builds every concurrency stress program and nothing else (./test's tsan phase).
  add_custom_target(all_tsan_tests)
  foreach(name ${programs})
    set(rel ${rel_${name}})
    set(srcs ${srcs_${name}})
    set(target ${name}_tests)
    add_executable(${target} ${srcs})
    # A program of several folders is cut into unity batches of even size, as many as its
    # sources fill at the batch size, so that no batch is left nearly empty.
    if(MVX_UNITY_BUILD)
      set(size ${MVX_TEST_UNITY_BATCH_SIZE})
      if(grouped_${name})
        list(LENGTH srcs count)
        math(EXPR batches "(${count} + ${size} / 2) / ${size}")
        if(batches LESS 1)
          set(batches 1)
        endif()
        math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
      endif()
      set_property(TARGET ${target} PROPERTY UNITY_BUILD_BATCH_SIZE ${size})
    endif()
    # Kit tests (tests/vorn/... and tests/component_shell) link the kit alone, so a kit file that
    # reaches into the application fails to link; the other tests link the application library
    # whole, as the program does, so that every feature's registration runs.
    set(library "$<LINK_LIBRARY:WHOLE_ARCHIVE,mvx>")
    if(rel MATCHES "^(vorn|component_shell)(/|$)")
      set(library vorn)
    endif()
    target_link_libraries(${target} PRIVATE ${library} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${root})
    mvx_program_options(${target})
    mvx_test_pch(${target})
    target_compile_definitions(${target} PRIVATE MVX_TEST_DATA_DIR="${root}/data" MVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MVX_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # A folder named "tsan" holds concurrency stress tests: label "tsan", run by ./test in its
    # own ThreadSanitizer build (build/tsan) and left out of the AddressSanitizer run.
    set(labels "")
    set(runs SHARDS)
    if(rel MATCHES "(^|/)tsan$")
      set(labels LABELS tsan)
      add_dependencies(all_tsan_tests ${target})
    endif()
    # A folder named "gtk" tests the desktop backend: it alone links GTK (vorn_gtk), and its
    # tests (label "xvfb") each start their own virtual X server on a display of their own, in a
    # process of their own. They share no X state, but servers and windows started many side by
    # side under a loaded machine miss their timeouts: each takes one of the few "xvfb" lanes
    # (cmake/TestRuns.cmake), so they run as a few parallel chains. They are started before
    # everything else (the highest COST), so that the other programs run beside the chains
    # instead of after them.
    if(rel MATCHES "(^|/)gtk$")
      target_link_libraries(${target} PRIVATE vorn_gtk)
      set(labels LABELS xvfb RESOURCE_GROUPS xvfb:1 COST 1000)
      set(runs PER_CASE)
    endif()
    # A folder named "signin" binds the put.io sign-in's fixed port: its programs take turns.
    if(rel MATCHES "(^|/)signin$")
      list(APPEND labels RESOURCE_LOCK putio-signin-port)
    endif()
    set(test_srcs ${srcs})
    list(FILTER test_srcs INCLUDE REGEX "_test\\.cpp$")
    list(LENGTH test_srcs test_count)
    mvx_add_gtest_runs(${target} ${test_count} ${runs} ${labels})
  endforeach()
endfunction()
