# Keyboard and mouse queues, key translation, display and window, waits, error dialog, main loop.
target_sources(platform_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mouse_ring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_queue.cpp)
