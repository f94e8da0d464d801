# Text grid and font, picture drawing and the image store; decoding picture files.
target_sources(platform_logic PRIVATE)
