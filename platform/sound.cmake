# The sound stream on SDL_mixer.
target_sources(platform_sdl PRIVATE)
