# Keyboard and mouse queues, key translation, display and window, waits, error dialog, main loop.
target_sources(platform_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mouse_ring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_mouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_translate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enter_presses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_compose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wait_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_slot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_bridge.cpp)
# The key translation and the Enter presses read SDL's key numbers from its header; they call nothing of SDL.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/key_translate.cpp ${CMAKE_CURRENT_LIST_DIR}/enter_presses.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${SDL_INCLUDE_DIRS}")

target_sources(platform_sdl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sdl_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_pointer_hold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl2_beneath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_wayland_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_library_setup.cpp)
