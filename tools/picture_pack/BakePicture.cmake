# plonderijk_bake_picture(<name> PNG <file> WIDTH <w> HEIGHT <h> OUTPUT_DIR <dir>
#                         [COLOURS <n>] [LOWEST_COLOUR <c>] [PLANAR] [PACKED])
# At build time, turns an indexed-colour PNG into <dir>/<snake_name>_data.{h,cpp} (namespace
# show::data, k<name>Pixels or k<name>Packed and k<name>Palette) and adds the source to `show`.
function(plonderijk_bake_picture name)
  cmake_parse_arguments(ARG "PLANAR;PACKED" "PNG;WIDTH;HEIGHT;OUTPUT_DIR;COLOURS;LOWEST_COLOUR;FILE_NAME" "" ${ARGN})
  set(header ${ARG_OUTPUT_DIR}/${ARG_FILE_NAME}.h)
  set(source ${ARG_OUTPUT_DIR}/${ARG_FILE_NAME}.cpp)
  set(flags)
  if(ARG_PLANAR)
    list(APPEND flags --planar)
  endif()
  if(ARG_PACKED)
    list(APPEND flags --packed)
  endif()
  if(ARG_COLOURS)
    list(APPEND flags --colours ${ARG_COLOURS})
  endif()
  if(ARG_LOWEST_COLOUR)
    list(APPEND flags --lowest-colour ${ARG_LOWEST_COLOUR})
  endif()
  file(MAKE_DIRECTORY ${ARG_OUTPUT_DIR})
  file(RELATIVE_PATH png_name ${PROJECT_SOURCE_DIR} ${ARG_PNG})
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND plonderijk-bake-picture --png ${png_name} --name ${name}
            --header ${header} --source ${source} --width ${ARG_WIDTH} --height ${ARG_HEIGHT} ${flags}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS plonderijk-bake-picture ${ARG_PNG}
    COMMENT "Baking ${png_name}"
    VERBATIM)
  add_custom_target(bake_${ARG_FILE_NAME} DEPENDS ${header} ${source})
  set_source_files_properties(${header} ${source} PROPERTIES GENERATED TRUE)
  target_sources(show PRIVATE ${source})
  add_dependencies(show bake_${ARG_FILE_NAME})
endfunction()
