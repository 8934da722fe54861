# The component library's translation table (src/vorn/component/data/locale_rows.txt), checked and
# turned into a C++ table at build time by tools/gen-locale-rows: byte order of the keys, the
# locales that cover every key, and the placeholders each translation keeps.

set(MVX_LOCALE_ROWS_DATA ${CMAKE_SOURCE_DIR}/src/vorn/component/data/locale_rows.txt)
set(MVX_LOCALE_ROWS_GENERATOR ${CMAKE_SOURCE_DIR}/tools/gen-locale-rows/gen_locale_rows.py)
set(MVX_LOCALE_ROWS ${MVX_GENERATED_DIR}/vorn/component/locale_rows.inc)
add_custom_command(
  OUTPUT ${MVX_LOCALE_ROWS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}/vorn/component
  COMMAND Python3::Interpreter ${MVX_LOCALE_ROWS_GENERATOR} ${MVX_LOCALE_ROWS_DATA} ${MVX_LOCALE_ROWS}
  DEPENDS ${MVX_LOCALE_ROWS_GENERATOR} ${MVX_LOCALE_ROWS_DATA}
  COMMENT "Generating the translation table"
  VERBATIM)
target_sources(vorn PRIVATE ${MVX_LOCALE_ROWS})
