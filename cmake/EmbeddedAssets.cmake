# The program's own icons and theme sets (src/assets), turned into the rows of the tables of
# src/settings/embedded_assets.cpp at build time by tools/gen-embedded-assets, which checks every file.
# The order of the lists is the order of the tables.

set(MVX_ASSETS_DIR ${CMAKE_SOURCE_DIR}/src/assets)
set(MVX_ASSETS_GENERATOR ${CMAKE_SOURCE_DIR}/tools/gen-embedded-assets/gen_embedded_assets.py)
set(MVX_EMBEDDED_ICONS
  icons/arrow-down.svg icons/arrow-left.svg icons/arrow-right.svg icons/arrow-up.svg icons/camera.svg
  icons/check-square-fill.svg icons/file-archive.svg icons/file-code.svg icons/file-image.svg
  icons/file-media.svg icons/file-text.svg icons/file.svg icons/folder-fill.svg icons/folder.svg
  icons/gear.svg icons/home.svg icons/pin.svg icons/star-fill.svg icons/star.svg
  icons/storage-cloud.svg icons/storage-putio.svg icons/storage-s3.svg icons/storage-sftp.svg
  icons/window-close.svg res/hummingbird-fly-0.svg res/hummingbird-fly-0-flip.svg
  res/hummingbird-fly-1.svg res/hummingbird-fly-1-flip.svg res/hummingbird-fly-2.svg
  res/hummingbird-fly-2-flip.svg res/hummingbird-fly-3.svg res/hummingbird-fly-3-flip.svg
  res/hummingbird.svg)
set(MVX_EMBEDDED_THEMES
  themes/adventure.json themes/alduin.json themes/asciinema.json themes/aurora.json themes/ayu.json
  themes/catppuccin.json themes/everforest.json themes/fahrenheit.json themes/flexoki.json
  themes/gruvbox.json themes/harper.json themes/hybrid.json themes/jellybeans.json
  themes/kibble.json themes/macos_classic.json themes/mellifluous.json themes/molokai.json
  themes/solarized.json themes/spaceduck.json themes/tokyo.json themes/twilight.json)

set(MVX_EMBEDDED_TABLES "")
foreach(kind icons themes)
  if(kind STREQUAL "icons")
    set(files ${MVX_EMBEDDED_ICONS})
  else()
    set(files ${MVX_EMBEDDED_THEMES})
  endif()
  list(TRANSFORM files PREPEND ${MVX_ASSETS_DIR}/ OUTPUT_VARIABLE paths)
  set(out ${MVX_GENERATED_DIR}/embedded_${kind}.inc)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}
    COMMAND Python3::Interpreter ${MVX_ASSETS_GENERATOR} ${kind} ${MVX_ASSETS_DIR} ${out} ${files}
    DEPENDS ${MVX_ASSETS_GENERATOR} ${paths}
    COMMENT "Embedding the program's ${kind}"
    VERBATIM)
  list(APPEND MVX_EMBEDDED_TABLES ${out})
endforeach()
target_sources(mvx PRIVATE ${MVX_EMBEDDED_TABLES})
target_include_directories(mvx PRIVATE ${MVX_GENERATED_DIR})
