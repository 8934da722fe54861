# The theme's data files (src/vorn/theme/data), turned into C++ tables at build time by
# tools/gen-theme-data: the colour palette, the base colours of the built-in themes and the
# built-in theme set's JSON text.

set(MVX_THEME_DATA_DIR ${CMAKE_SOURCE_DIR}/src/vorn/theme/data)
set(MVX_THEME_GENERATOR ${CMAKE_SOURCE_DIR}/tools/gen-theme-data/gen_theme_data.py)
set(MVX_THEME_TABLES "")
foreach(entry "palette:palette.txt:palette_table.inc" "colors:builtin_colors.txt:builtin_colors.inc"
              "embed:default_theme_set.json:default_theme_set.inc")
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 kind)
  list(GET parts 1 input)
  list(GET parts 2 output)
  set(out ${MVX_GENERATED_DIR}/vorn/theme/${output})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}/vorn/theme
    COMMAND Python3::Interpreter ${MVX_THEME_GENERATOR} ${kind} ${MVX_THEME_DATA_DIR}/${input} ${out}
    DEPENDS ${MVX_THEME_GENERATOR} ${MVX_THEME_DATA_DIR}/${input}
    COMMENT "Generating the theme table ${output}"
    VERBATIM)
  list(APPEND MVX_THEME_TABLES ${out})
endforeach()
target_sources(vorn PRIVATE ${MVX_THEME_TABLES})
