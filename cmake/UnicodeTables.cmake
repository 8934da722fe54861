# Unicode tables of the kit (line-break, grapheme and word break classes, simple lowercase, the
# diff viewer's cell widths, and the markdown parser's full case folding of link labels),
# generated at build time from the system's Unicode Character Database (Debian's unicode-data) by
# a small host tool.

set(MVX_UCD_DIR /usr/share/unicode CACHE PATH "Unicode Character Database folder")
set(MVX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(MVX_CASE_FOLD_TABLE ${MVX_GENERATED_DIR}/vorn/markdown/case_fold_table.inc)
set(MVX_UNICODE_TABLES
  ${MVX_GENERATED_DIR}/vorn/text/line_break_table.inc
  ${MVX_GENERATED_DIR}/vorn/text/grapheme_table.inc
  ${MVX_GENERATED_DIR}/vorn/text/word_break_table.inc
  ${MVX_GENERATED_DIR}/vorn/text/lowercase_table.inc
  ${MVX_GENERATED_DIR}/vorn/text/diff_width_table.inc
  ${MVX_CASE_FOLD_TABLE})

add_executable(gen_unicode_tables tools/gen-unicode-tables/gen_unicode_tables.cpp)
add_custom_command(
  OUTPUT ${MVX_UNICODE_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}/vorn/text ${MVX_GENERATED_DIR}/vorn/markdown
  COMMAND gen_unicode_tables ${MVX_UCD_DIR} ${MVX_GENERATED_DIR}/vorn/text ${MVX_GENERATED_DIR}/vorn/markdown
  DEPENDS gen_unicode_tables
    ${MVX_UCD_DIR}/LineBreak.txt
    ${MVX_UCD_DIR}/auxiliary/GraphemeBreakProperty.txt
    ${MVX_UCD_DIR}/emoji/emoji-data.txt
    ${MVX_UCD_DIR}/Scripts.txt
    ${MVX_UCD_DIR}/IndicSyllabicCategory.txt
    ${MVX_UCD_DIR}/extracted/DerivedCombiningClass.txt
    ${MVX_UCD_DIR}/auxiliary/WordBreakProperty.txt
    ${MVX_UCD_DIR}/UnicodeData.txt
    ${MVX_UCD_DIR}/SpecialCasing.txt
    ${MVX_UCD_DIR}/EastAsianWidth.txt
    ${MVX_UCD_DIR}/CaseFolding.txt
  COMMENT "Generating the Unicode tables from ${MVX_UCD_DIR}"
  VERBATIM)
target_sources(vorn PRIVATE ${MVX_UNICODE_TABLES})
target_include_directories(vorn PRIVATE ${MVX_GENERATED_DIR})
