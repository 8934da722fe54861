# The script shell's own JavaScript (src/vorn/shell/scripts: the script library run into every
# new runtime, and the sandbox run after it), embedded into the kit as byte arrays at build time by
# the theme data's file embedder, so the scripts stay plain files in the tree.

set(MVX_SHELL_SCRIPTS_DIR ${CMAKE_SOURCE_DIR}/src/vorn/shell/scripts)
set(MVX_SHELL_SCRIPTS "")
foreach(name prelude sandbox)
  set(out ${MVX_GENERATED_DIR}/vorn/shell/${name}_js.inc)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}/vorn/shell
    COMMAND Python3::Interpreter ${MVX_THEME_GENERATOR} embed ${MVX_SHELL_SCRIPTS_DIR}/${name}.js ${out}
    DEPENDS ${MVX_THEME_GENERATOR} ${MVX_SHELL_SCRIPTS_DIR}/${name}.js
    COMMENT "Embedding the shell's ${name} script"
    VERBATIM)
  list(APPEND MVX_SHELL_SCRIPTS ${out})
endforeach()
target_sources(vorn PRIVATE ${MVX_SHELL_SCRIPTS})

# The bundle command's templates (src/vorn/shell/bundle_templates: the launchers, installers and
# other files a bundle carries), embedded the same way, each as <file name>.inc; a new template
# joins the list on the next configure.
file(GLOB MVX_BUNDLE_TEMPLATES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/vorn/shell/bundle_templates/*)
foreach(template ${MVX_BUNDLE_TEMPLATES})
  get_filename_component(name ${template} NAME)
  set(out ${MVX_GENERATED_DIR}/vorn/shell/bundle_templates/${name}.inc)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MVX_GENERATED_DIR}/vorn/shell/bundle_templates
    COMMAND Python3::Interpreter ${MVX_THEME_GENERATOR} embed ${template} ${out}
    DEPENDS ${MVX_THEME_GENERATOR} ${template}
    COMMENT "Embedding the bundle template ${name}"
    VERBATIM)
  target_sources(vorn PRIVATE ${out})
endforeach()
