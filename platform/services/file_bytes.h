// file_bytes.h -- a data file read whole from one descriptor, so that what is decoded is what was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Opens the path once without waiting (a pipe cannot hang the game), and reads it whole if it is a
// regular file of at most maxBytes. Nothing for a missing, unreadable, special or larger file. A file
// swapped or changed after the read changes nothing that was read.
std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace platform
