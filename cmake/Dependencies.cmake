# Third-party libraries found through pkg-config, linked into the kit or the application.
# Each block names the feature that needs it.

# Libraries of the application (mvx) go into this list; CMakeLists.txt links the list into mvx.
set(MVX_DEPENDENCIES "")

# GIO: moving files to the desktop trash and opening them with their default application.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
list(APPEND MVX_DEPENDENCIES PkgConfig::GIO)
# GIO's Unix part (the same library): starting an application from its desktop entry. Only its
# header folder is taken, for the one file that reads it.
pkg_check_modules(GIO_UNIX REQUIRED gio-unix-2.0)

# libsecret: secrets of store and authenticator accounts go to the desktop keyring.
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
list(APPEND MVX_DEPENDENCIES PkgConfig::LIBSECRET)

# libcurl: the kit's HTTP client (http and https, compressed bodies decoded).
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(vorn PUBLIC PkgConfig::LIBCURL)

# PulseAudio: microphone capture. Only the library is named, so no compile line changes.
pkg_check_modules(LIBPULSE REQUIRED libpulse)
target_link_libraries(vorn PUBLIC ${LIBPULSE_LINK_LIBRARIES})

# pocketsphinx with its US English model: offline dictation. Its include folders and the model
# folder its pkg-config file names go to the one source that needs them.
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx)
pkg_get_variable(POCKETSPHINX_MODEL_DIR pocketsphinx modeldir)
target_link_libraries(vorn PUBLIC ${POCKETSPHINX_LINK_LIBRARIES})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/vorn/platform/speech_sphinx.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${POCKETSPHINX_INCLUDE_DIRS}"
  COMPILE_DEFINITIONS "VORN_SPEECH_MODEL_DIR=\"${POCKETSPHINX_MODEL_DIR}\"")

# Installed font families for the element layer's font list.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(vorn PUBLIC PkgConfig::FONTCONFIG)

# libarchive: browsing archives as folders and packing files into new archives.
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
list(APPEND MVX_DEPENDENCIES PkgConfig::LIBARCHIVE)
# zlib: checking a gzip-compressed archive's CRC, which libarchive does not compare.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
list(APPEND MVX_DEPENDENCIES PkgConfig::ZLIB)

# Text shaping and layout: Pango over HarfBuzz and FreeType, fonts found by fontconfig; the
# cairo font map lets painting draw the same layouts it measured.
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo pango harfbuzz freetype2 fribidi)
target_link_libraries(vorn PUBLIC PkgConfig::PANGOCAIRO)

# Cairo draws every frame and off-screen capture; gdk-pixbuf decodes raster images, libwebp's
# animation decoder the animated WebP files.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# pixman (Cairo's own compositor) composites cached masks straight onto image targets.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(WEBPDEMUX REQUIRED IMPORTED_TARGET libwebpdemux)
target_link_libraries(vorn PUBLIC PkgConfig::CAIRO PkgConfig::PIXMAN PkgConfig::GDK_PIXBUF PkgConfig::WEBPDEMUX)

# GTK 3: the desktop window of the application (the gtk backend, library vorn_gtk). Only the
# application, the gtk backend's own tests and its benchmark link it; the kit and mvx do not.
# Xlib answers what GDK does not without a window manager (the stacking order of windows).
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0 x11)
# WebKitGTK: the pages of web views in kit windows (the gtk backend only).
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
# gmodule asks executables to export every symbol (for builder files that name handlers; we have
# none); CMakeLists.txt gives desktop programs a version script that exports none of ours.
foreach(gtk_target PkgConfig::GTK3 PkgConfig::WEBKIT)
  get_target_property(gtk_link_options ${gtk_target} INTERFACE_LINK_OPTIONS)
  if(gtk_link_options)
    list(REMOVE_ITEM gtk_link_options "-Wl,--export-dynamic")
    set_target_properties(${gtk_target} PROPERTIES INTERFACE_LINK_OPTIONS "${gtk_link_options}")
  endif()
endforeach()

# libtorrent-rasterbar: the torrent engine's BitTorrent client. The library is built with
# exceptions and defines that change its headers, so its compile flags go only to the one source
# that includes them (src/places/torrents/torrent_client.cpp) and to the tests and benchmark that
# seed with it (mvx_torrent_sources below); every other file compiles as before.
pkg_check_modules(LIBTORRENT REQUIRED libtorrent-rasterbar)
list(APPEND MVX_DEPENDENCIES ${LIBTORRENT_LINK_LIBRARIES})
# Gives the sources the library's compile flags, outside the unity batches and the precompiled
# header (both compiled without them).
function(mvx_torrent_sources)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${LIBTORRENT_CFLAGS}" SKIP_UNITY_BUILD_INCLUSION ON
                                                 SKIP_PRECOMPILE_HEADERS ON)
endfunction()
