# Resources embedded into executables.
#
# kivrel_embed_resources(<target> <definition> [SEARCH_PATHS <folder>...] [DEPENDS <target-or-file>...])
# compiles the definition (format in tools/resource-compiler/ResourceDefinition.h) into a blob and
# links it into <target> as the allocated ELF section ".resources", which strip leaves alone.
# Files named in the definition are looked up beside it, then in the SEARCH_PATHS; DEPENDS names
# what must be built first (for example the target that draws the pictures).
function(kivrel_embed_resources target definition)
  cmake_parse_arguments(ARG "" "" "SEARCH_PATHS;DEPENDS" ${ARGN})
  get_filename_component(definition_path "${definition}" ABSOLUTE)
  set(folder "${PROJECT_BINARY_DIR}/resources/embedded")
  set(blob "${folder}/${target}.rsrc")
  set(assembly "${folder}/${target}_resources.c")
  set(search_arguments)
  foreach(search IN LISTS ARG_SEARCH_PATHS)
    list(APPEND search_arguments -I "${search}")
  endforeach()

  add_custom_command(
    OUTPUT "${blob}"
    COMMAND resource_compiler "${definition_path}" "${blob}" --depfile "${blob}.d" ${search_arguments}
    DEPENDS resource_compiler "${definition_path}" ${ARG_DEPENDS}
    DEPFILE "${blob}.d"
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS "${blob}")
  add_dependencies(${target} ${target}_resources)

  # "a": allocated, so the section is part of the loaded image and no strip removes it.
  file(CONFIGURE OUTPUT "${assembly}" CONTENT
"__asm__(\".section .resources,\\\"a\\\"\\n\"
        \".balign 16\\n\"
        \".incbin \\\"@blob@\\\"\\n\"
        \".previous\\n\");
" @ONLY)
  target_sources(${target} PRIVATE "${assembly}")
  set_source_files_properties("${assembly}" TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${blob}" LANGUAGE C)
endfunction()

# A test program embeds resources when a definition of the same name sits beside its source:
# tests/<label>/<Name>.rdef goes into <label>_<Name>. Run once every test target exists.
function(kivrel_embed_test_resources)
  file(GLOB definitions CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/*/*.rdef")
  foreach(definition IN LISTS definitions)
    get_filename_component(name "${definition}" NAME_WE)
    get_filename_component(folder "${definition}" DIRECTORY)
    get_filename_component(label "${folder}" NAME)
    if(TARGET ${label}_${name})
      kivrel_embed_resources(${label}_${name} "${definition}")
    endif()
  endforeach()
endfunction()
if(KIVREL_BUILD_TESTS)
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL kivrel_embed_test_resources)
endif()
