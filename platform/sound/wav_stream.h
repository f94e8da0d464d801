// wav_stream.h -- the back end's include of the WAV rebuild, under the name it still calls.
#pragma once

#include "sound/wav_rebuild.h"

namespace platform {

inline std::optional<std::vector<char>> canonicalWav(const std::uint8_t* bytes, std::size_t size)
{
    return rebuildPlainWav(bytes, size);
}

} // namespace platform
