# The text font: converted at build time from a Debian console font into a glyph table for platform_logic.
# Sets QUAVER_FONT_GLYPHS_CPP to the generated source.

set(QUAVER_CONSOLE_FONT /usr/share/consolefonts/Lat15-VGA16.psf.gz CACHE FILEPATH
  "The 8 x 16 PSF1 console font the game's text is drawn with")
if(NOT EXISTS ${QUAVER_CONSOLE_FONT})
  message(FATAL_ERROR "The console font ${QUAVER_CONSOLE_FONT} is missing. It comes with the Debian "
    "package console-setup-linux: apt-get install -y console-setup-linux")
endif()

add_executable(psf_to_glyphs ${CMAKE_CURRENT_LIST_DIR}/psf_to_glyphs.cpp)
target_link_libraries(psf_to_glyphs PRIVATE ZLIB::ZLIB)
# The converter is a build tool, not part of the game: keep it out of the game's folder.
set_target_properties(psf_to_glyphs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools/font)

set(QUAVER_FONT_GLYPHS_CPP ${CMAKE_CURRENT_BINARY_DIR}/font_glyphs.cpp)
add_custom_command(OUTPUT ${QUAVER_FONT_GLYPHS_CPP}
  COMMAND psf_to_glyphs ${QUAVER_CONSOLE_FONT} ${QUAVER_FONT_GLYPHS_CPP}
  DEPENDS psf_to_glyphs ${QUAVER_CONSOLE_FONT}
  COMMENT "Converting the console font into the glyph table"
  VERBATIM)
