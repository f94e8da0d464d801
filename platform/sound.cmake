# The sound stream on SDL_mixer, the walk that rebuilds WAV files for it, and the mixer of its notes.
target_sources(platform_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wav_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/note_mixer.cpp)
target_sources(platform_sdl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sdl_sound.cpp)
