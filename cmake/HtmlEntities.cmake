# The table of HTML named character references, generated at build time from the list that
# python3 carries (html.entities.html5) by tools/gen-html-entities.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MVX_HTML_ENTITIES ${MVX_GENERATED_DIR}/vorn/base/html_entities.inc)
add_custom_command(
  OUTPUT ${MVX_HTML_ENTITIES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}/vorn/base
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/gen-html-entities/gen_html_entities.py ${MVX_HTML_ENTITIES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen-html-entities/gen_html_entities.py
  COMMENT "Generating the HTML character reference table"
  VERBATIM)
target_sources(vorn PRIVATE ${MVX_HTML_ENTITIES})
