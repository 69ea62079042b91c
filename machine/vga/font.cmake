# Compiles the code page 437 8x16 font into the machine library: the Debian package
# console-data's default8x16 console font, converted at build time by font_gen.cmake.
include_guard(GLOBAL)

find_file(PLONDERIJK_CP437_FONT NAMES default8x16.psf.gz default8x16.psfu.gz default8x16.psf
          PATHS /usr/share/consolefonts /usr/share/kbd/consolefonts NO_DEFAULT_PATH)
if(NOT PLONDERIJK_CP437_FONT)
  message(FATAL_ERROR "The code page 437 console font default8x16.psf.gz is missing from "
                      "/usr/share/consolefonts: install the Debian package console-data "
                      "(scripts/setup.sh installs everything scripts/packages.txt lists).")
endif()

set(PLONDERIJK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(cp437_font_inc ${PLONDERIJK_GENERATED_DIR}/machine/vga/cp437_font_8x16.inc)
add_custom_command(
  OUTPUT ${cp437_font_inc}
  COMMAND ${CMAKE_COMMAND} -DPSF=${PLONDERIJK_CP437_FONT} -DOUTPUT=${cp437_font_inc}
          -P ${CMAKE_CURRENT_LIST_DIR}/font_gen.cmake
  DEPENDS ${PLONDERIJK_CP437_FONT} ${CMAKE_CURRENT_LIST_DIR}/font_gen.cmake
  COMMENT "Converting the code page 437 console font"
  VERBATIM)
add_custom_target(machine_cp437_font DEPENDS ${cp437_font_inc})
add_dependencies(machine machine_cp437_font)
target_include_directories(machine PRIVATE ${PLONDERIJK_GENERATED_DIR})
