# The shell's built-in TypeScript declarations (the text `vorn-shell types` writes into
# vorn-kit.d.ts): src/vorn/shell/typings/builtin.d.ts.in with the style surface, colour names and
# checked literal types filled in from the style bridge's and the registry's own tables by
# tools/gen-shell-types, as constant pieces of the kit. A table the generator no longer reads stops
# the build instead of declaring styles the runtime does not have.

set(MVX_SHELL_TYPES_GENERATOR ${CMAKE_SOURCE_DIR}/tools/gen-shell-types/gen_shell_types.py)
set(MVX_SHELL_DIR ${CMAKE_SOURCE_DIR}/src/vorn/shell)
set(MVX_SHELL_TYPES ${MVX_GENERATED_DIR}/vorn/shell/shell_types.inc)
add_custom_command(
  OUTPUT ${MVX_SHELL_TYPES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}/vorn/shell
  COMMAND Python3::Interpreter ${MVX_SHELL_TYPES_GENERATOR} ${MVX_SHELL_DIR}/typings/builtin.d.ts.in ${MVX_SHELL_DIR}
          ${MVX_SHELL_TYPES}
  DEPENDS ${MVX_SHELL_TYPES_GENERATOR} ${MVX_SHELL_DIR}/typings/builtin.d.ts.in ${MVX_SHELL_DIR}/style_families.cpp
          ${MVX_SHELL_DIR}/style_keywords.cpp ${MVX_SHELL_DIR}/style_bridge.cpp ${MVX_SHELL_DIR}/style_bridge.h
          ${MVX_SHELL_DIR}/theme_tokens.cpp ${MVX_SHELL_DIR}/component_registry.cpp ${MVX_SHELL_DIR}/fetch.h
          ${MVX_SHELL_DIR}/overlay_natives.cpp ${MVX_SHELL_DIR}/value_bridge.cpp ${MVX_SHELL_DIR}/shell_root.cpp
          ${MVX_SHELL_DIR}/fps_monitor.cpp
  COMMENT "Generating the shell's built-in type declarations"
  VERBATIM)
target_sources(vorn PRIVATE ${MVX_SHELL_TYPES})
