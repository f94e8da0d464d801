# The sound stream on SDL_mixer, and the check that keeps broken WAV files away from it.
target_sources(platform_logic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sound_file_check.cpp)
target_sources(platform_sdl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sdl_sound.cpp)
