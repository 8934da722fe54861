# The build's facts for the About box: the commit the tree was built from, the date and time of
# the first build of that commit, and the box's link rows (src/assets/about_links.txt). A target
# runs the writer on every build; the writer rewrites the generated source only when the commit or
# the rows changed, so an unchanged tree compiles and links nothing again.

set(MVX_BUILD_ID_SOURCE ${MVX_GENERATED_DIR}/build_id.cpp)
add_custom_target(mvx_build_id
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${MVX_BUILD_ID_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/cmake/write_build_id.cmake
  BYPRODUCTS ${MVX_BUILD_ID_SOURCE}
  COMMENT "Checking the build's commit id"
  VERBATIM)
target_sources(mvx PRIVATE ${MVX_BUILD_ID_SOURCE})
set_source_files_properties(${MVX_BUILD_ID_SOURCE} PROPERTIES GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON
                            SKIP_PRECOMPILE_HEADERS ON)
add_dependencies(mvx mvx_build_id)
