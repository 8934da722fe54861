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

# Every folder under tests/ that holds *_test.cpp files becomes one executable, named after
# its path (tests/vorn/base -> vorn_base_tests, tests/ itself -> app_tests); cmake/TestRuns.cmake registers
# how CTest runs it.
function(mvx_add_test_executables root)
  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS ${root}/*_test.cpp)
  set(dirs "")
  foreach(f ${test_files})
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  # all_tsan_tests builds every concurrency stress program and nothing else (./test's tsan phase).
  add_custom_target(all_tsan_tests)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${root} ${d})
    string(REPLACE "/" "_" name "${rel}")
    if(name STREQUAL "")
      set(name app)  # tests of src/*.cpp, the application's own features
    endif()
    set(target ${name}_tests)
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${target} ${srcs})
    # Kit tests (tests/vorn/...) link the kit alone, so a kit file that reaches into the
    # application fails to link; the other tests link the application library.
    set(library mvx)
    if(rel MATCHES "^vorn(/|$)")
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
    set(test_srcs ${srcs})
    list(FILTER test_srcs INCLUDE REGEX "_test\\.cpp$")
    list(LENGTH test_srcs test_count)
    mvx_add_gtest_runs(${target} ${test_count} ${runs} ${labels})
  endforeach()
endfunction()
