# plonderijk_generate_table(<target> GENERATOR <generator.cpp> OUTPUT_DIR <dir>
#                           FILE_NAME <stem> [ARGS <args>...] [DEPENDS <files>...])
# Builds the host program <generator.cpp> (it writes its tables with table_gen::DataFile), runs
# it at build time as `<program> <header> <source> <args>...` to make <dir>/<stem>.{h,cpp}, and
# adds the source to `show`. Tables defined by
# a rule are computed here, by the build, never at run time.
function(plonderijk_generate_table target)
  cmake_parse_arguments(ARG "" "GENERATOR;OUTPUT_DIR;FILE_NAME" "ARGS;DEPENDS" ${ARGN})
  set(header ${ARG_OUTPUT_DIR}/${ARG_FILE_NAME}.h)
  set(source ${ARG_OUTPUT_DIR}/${ARG_FILE_NAME}.cpp)
  add_executable(${target} ${ARG_GENERATOR})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  file(MAKE_DIRECTORY ${ARG_OUTPUT_DIR})
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${target} ${header} ${source} ${ARG_ARGS}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${target} ${ARG_DEPENDS}
    COMMENT "Generating ${ARG_FILE_NAME}"
    VERBATIM)
  add_custom_target(generate_${ARG_FILE_NAME} DEPENDS ${header} ${source})
  set_source_files_properties(${header} ${source} PROPERTIES GENERATED TRUE)
  target_sources(show PRIVATE ${source})
  add_dependencies(show generate_${ARG_FILE_NAME})
endfunction()
