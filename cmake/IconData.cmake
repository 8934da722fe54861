# The built-in icons: the drawings in src/vorn/image/icons (one SVG file per icon, among them one
# for every name of src/vorn/elements/icon_names.def) are converted at build time by
# tools/gen-icons, which runs the kit's own SVG converter, into the constant stream table of
# src/vorn/image/asset_icons.cpp, in the byte order of the names. The
# generator builds from the converter's sources and the foundation alone, since the kit library
# needs the table it makes.

set(MVX_ICON_DIR ${CMAKE_SOURCE_DIR}/src/vorn/image/icons)
file(GLOB MVX_ICON_FILES CONFIGURE_DEPENDS ${MVX_ICON_DIR}/*.svg)
mvx_glob_sources(MVX_ICON_GEN_BASE src/vorn/base)
add_executable(gen_icons ${CMAKE_SOURCE_DIR}/tools/gen-icons/gen_icons.cpp ${MVX_ICON_GEN_BASE}
  ${CMAKE_SOURCE_DIR}/src/vorn/image/draw_ops.cpp ${CMAKE_SOURCE_DIR}/src/vorn/image/svg_attrs.cpp
  ${CMAKE_SOURCE_DIR}/src/vorn/image/svg_geometry.cpp ${CMAKE_SOURCE_DIR}/src/vorn/image/svg_subset.cpp)
target_include_directories(gen_icons PRIVATE ${CMAKE_SOURCE_DIR}/src ${MVX_GENERATED_DIR})
target_link_libraries(gen_icons PRIVATE Threads::Threads ${CMAKE_DL_LIBS} PkgConfig::LIBCURL)
target_sources(gen_icons PRIVATE ${MVX_HTML_ENTITIES})

set(MVX_ICON_TABLE ${MVX_GENERATED_DIR}/vorn/image/asset_icons.inc)
add_custom_command(
  OUTPUT ${MVX_ICON_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}/vorn/image
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:gen_icons>
          ${CMAKE_SOURCE_DIR}/src/vorn/elements/icon_names.def ${MVX_ICON_DIR} ${MVX_ICON_TABLE}
  DEPENDS gen_icons ${MVX_ICON_FILES} ${CMAKE_SOURCE_DIR}/src/vorn/elements/icon_names.def
  COMMENT "Converting the built-in icon drawings"
  VERBATIM)
target_sources(vorn PRIVATE ${MVX_ICON_TABLE})
