# Text grid and font, pictures, their drawing and the image store; decoding picture files.
include(${CMAKE_SOURCE_DIR}/tools/font/font.cmake)

target_sources(platform_logic PRIVATE
  ${QUAVER_FONT_GLYPHS_CPP}
  ${CMAKE_CURRENT_LIST_DIR}/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_dialog_view.cpp)

target_sources(platform_sdl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_file.cpp)
target_link_libraries(platform_sdl PRIVATE JPEG::JPEG)
