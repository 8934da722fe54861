# How CTest runs a GoogleTest program. Starting a sanitizer-built process costs more than most
# cases, so a program runs whole, split into a few shards (GTEST_SHARD_INDEX/GTEST_TOTAL_SHARDS)
# that CTest runs side by side; GoogleTest prints each failing case as "[  FAILED  ] Suite.Case"
# and CTest shows that output (--output-on-failure). Cases that need a process of their own keep
# one CTest test per case, found by gtest_discover_tests.

# The lanes of the real-window tests (resource "xvfb", one slot each): how many of them run at
# once, each with its own server. Two halve the chain of real-window processes, the longest
# path of a test run, while few enough to keep their timeouts on a loaded machine. CTest reads the
# spec of every run of this build folder from CTEST_RESOURCE_SPEC_FILE (kept in CTestTestfile).
set(MVX_XVFB_LANES 2 CACHE STRING "Real-window tests (each with its own Xvfb) that CTest runs at once")
set(mvx_lanes "")
foreach(i RANGE 1 ${MVX_XVFB_LANES})
  if(mvx_lanes)
    string(APPEND mvx_lanes ", ")
  endif()
  string(APPEND mvx_lanes "{\"id\": \"${i}\", \"slots\": 1}")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/xvfb-lanes.json
  "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"xvfb\": [${mvx_lanes}]}]}\n")
set(CTEST_RESOURCE_SPEC_FILE ${CMAKE_BINARY_DIR}/xvfb-lanes.json)

# Real-window cases (GoogleTest filters) that take every lane, per program: a web view starts
# WebKit's own processes, and two of them starting side by side on a loaded machine outlast the
# kit's one-second wait for a cookie answer. They run one at a time, as the whole chain once did.
set(MVX_TEST_ALL_LANES_vorn_platform_gtk_tests "GtkWebViewTest.*:GtkCaptureTest.AWebView*:*/GtkCaptureScrolledTest.*")

# Test files per shard: a program of more files runs in more shards.
set(MVX_TEST_FILES_PER_SHARD 6)

# Cases (GoogleTest filters) that need a process of their own, per program. The font tables
# tests fill the process's family and fallback tables to the brim on purpose; later cases of the
# same process could register nothing.
set(MVX_TEST_ALONE_vorn_elements_tests "FontFamilies.FullTableReturnsTheExistingId:FontFallbacks.EmptyEqualAndFull")

# Registers the tests of one program. runs: SHARDS (the program runs whole, in shards) or PER_CASE
# (every case in a process of its own). ARGN: the CTest properties for every test of the program
# (labels, resource locks).
function(mvx_add_gtest_runs target file_count runs)
  # The programs' data folder and the caches of the libraries they use (WebKit's, GLib's settings,
  # the window manager's) in the build folder, never in the home folder of whoever runs the tests.
  set(props ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data"
      ENVIRONMENT_MODIFICATION "XDG_CACHE_HOME=set:${CMAKE_BINARY_DIR}/test-home/cache" ${ARGN})
  if(runs STREQUAL "PER_CASE")
    set(whole "${MVX_TEST_ALL_LANES_${target}}")
    if(whole)
      set(whole_props ${props})
      list(TRANSFORM whole_props REPLACE "^xvfb:1$" "${MVX_XVFB_LANES},xvfb:1")
      gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${whole}"
        PROPERTIES ${whole_props})
      gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-${whole}"
        PROPERTIES ${props})
    else()
      gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
    endif()
    return()
  endif()
  set(alone "${MVX_TEST_ALONE_${target}}")
  set(filter "")
  if(alone)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${alone}"
      PROPERTIES ${props})
    set(filter "--gtest_filter=-${alone}")
  endif()
  math(EXPR shards "(${file_count} + ${MVX_TEST_FILES_PER_SHARD} - 1) / ${MVX_TEST_FILES_PER_SHARD}")
  foreach(i RANGE 1 ${shards})
    math(EXPR index "${i} - 1")
    set(name ${target}.${i}-of-${shards})
    add_test(NAME ${name} COMMAND ${target} ${filter})
    set_tests_properties(${name} PROPERTIES ${props})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT GTEST_SHARD_INDEX=${index} GTEST_TOTAL_SHARDS=${shards})
    # A program that a test starts checks for updates at a closed port on 127.0.0.1, never at the
    # product's site.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT MVX_UPDATE_SITE=https://127.0.0.1:9/)
    # So do the online stores' services; a test sets its own stand-in's address over these.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT MVX_PUTIO_API=http://127.0.0.1:9
                 MVX_PUTIO_UPLOAD=http://127.0.0.1:9 MVX_PIXELDRAIN_API=http://127.0.0.1:9)
    # And the stock quotes' services: the quotes strip is on by default and fetches at once.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT MVX_STOCKS_CHART_SITE=https://127.0.0.1:9
                 MVX_STOCKS_QUOTE_SITE=https://127.0.0.1:9 MVX_STOCKS_SYMBOLS_SITE=https://127.0.0.1:9)
    # Bundle scripts name a closed port as the runtime's release site unless a test names its own.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT VORN_SHELL_RELEASE_BASE=http://127.0.0.1:9)
    # Torrents keep to the loopback interface: no DHT, local peer discovery, UPnP or NAT-PMP.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT MVX_TORRENT_LISTEN_INTERFACE=127.0.0.1)
    # Clean PC's download of winapp2.ini: a closed port unless a test names its stand-in.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT MVX_WINAPP2_URL=http://127.0.0.1:9/Winapp2.ini)
    # The put.io sign-in listens on a port below the automatic local ports (32768 and up), which
    # the loopback connections of the tests running beside it could otherwise be holding.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT MVX_PUTIO_AUTH_PORT=23682)
  endforeach()
endfunction()

# A failing program's output can be long: CTest keeps its start and its end, where GoogleTest
# lists the failed cases.
file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
  "set(CTEST_CUSTOM_MAXIMUM_FAILED_TEST_OUTPUT_SIZE 1048576)\n"
  "set(CTEST_CUSTOM_TEST_OUTPUT_TRUNCATION middle)\n")
