# Layout files of forms: zubq_add_forms(<target> <layout.dfm...>) converts each text layout to the binary
# component form at build time (tools/dfm2cpp.cpp) and adds a generated source to <target> that registers the
# bytes under the root's class name, where InitInheritedComponent finds them.
function(zubq_add_forms target)
  set(generated)
  foreach(layout IN LISTS ARGN)
    get_filename_component(abs ${layout} ABSOLUTE)
    get_filename_component(name ${layout} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/zubq_forms/${target}/${name}_dfm.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/zubq_forms/${target}
      COMMAND zubq_dfm2cpp ${abs} ${out}
      DEPENDS zubq_dfm2cpp ${abs}
      COMMENT "Converting layout ${name}.dfm"
      VERBATIM)
    list(APPEND generated ${out})
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    # Nothing references the registration objects, so an archive would drop them: link them into every
    # program that uses the library instead.
    add_library(${target}_forms OBJECT ${generated})
    target_link_libraries(${target}_forms PRIVATE zubplatform)
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:${target}_forms>)
  else()
    target_sources(${target} PRIVATE ${generated})
  endif()
endfunction()

# A form whose components and handlers are named once, in its layout: zubq_add_form_members(<target> <layout.dfm>
# [AREAS <root>=<Unit>...]) writes <build>/generated/<folder>/<Layout>_members.inc, a list of
# LAYOUT_COMPONENT(Class, Name), LAYOUT_HANDLER(Name) and LAYOUT_CLASS(Class) lines read from the layout at build
# time, from which the form's header declares its fields, its publisher publishes them and registers the classes
# (and tests read the names). The components of
# an area (the component <root> and everything below it) go to <Unit>_members.inc instead, for the class of that
# unit that owns the area. The generated folder is an include folder of <target> and of everything that uses it.
function(zubq_add_form_members target layout)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "AREAS")
  get_filename_component(abs ${layout} ABSOLUTE)
  get_filename_component(name ${layout} NAME_WE)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(dir ${CMAKE_BINARY_DIR}/generated/${folder})
  set(outputs ${dir}/${name}_members.inc)
  set(area_args)
  foreach(area IN LISTS ARG_AREAS)
    string(REPLACE "=" ";" parts ${area})
    list(GET parts 0 root)
    list(GET parts 1 unit)
    list(APPEND outputs ${dir}/${unit}_members.inc)
    list(APPEND area_args ${root}=${dir}/${unit}_members.inc)
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND zubq_dfm2cpp --members ${abs} ${dir}/${name}_members.inc ${area_args}
    DEPENDS zubq_dfm2cpp ${abs}
    COMMENT "Listing the members of layout ${name}.dfm"
    VERBATIM)
  add_custom_target(${target}_${name}_members DEPENDS ${outputs})
  add_dependencies(${target} ${target}_${name}_members)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
