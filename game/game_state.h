// game_state.h -- the game's variables and the fixed tables its steps read.
#pragma once

#include "platform.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// Two characters naming one key, "C1" (low C) to "C2" (high C), or the rest code "00".
using NoteCode = std::string;

// The keyboard with no key pressed.
constexpr const char* restCode = "00";
// Esc as read a key gives it: the one character of code 27.
constexpr const char* escapeKey = "\x1b";
constexpr const char* basePictureFile = "data/_00.jpg";

constexpr int keyCount = 8;

// One key of the octave: its code, the picture with it pressed, the sound it makes.
struct Key {
    const char* code;
    const char* picture;
    const char* sound;
};

// In note order; a song's note number n (1 to 8) is keys[n - 1].
constexpr std::array<Key, keyCount> keys{{
    {"C1", "data/_c1.jpg", "data/c1.wav"},
    {"D1", "data/_d1.jpg", "data/d1.wav"},
    {"E1", "data/_e1.jpg", "data/e1.wav"},
    {"F1", "data/_f1.jpg", "data/f1.wav"},
    {"G1", "data/_g1.jpg", "data/g1.wav"},
    {"A1", "data/_a1.jpg", "data/a1.wav"},
    {"B1", "data/_b1.jpg", "data/b1.wav"},
    {"C2", "data/_c2.jpg", "data/c2.wav"},
}};

// Where a key takes a mouse press, in screen-image pixels. Every bound lies outside the key,
// so the gaps between keys belong to none.
struct KeyZone {
    const char* code;
    double left;
    double right;
    double top;
    double bottom;
};

constexpr std::array<KeyZone, keyCount> keyZones{{
    {"C1", 115, 156, 342, 455},
    {"D1", 166, 212, 342, 455},
    {"E1", 219, 269, 342, 455},
    {"F1", 275, 326, 342, 455},
    {"G1", 331, 383, 342, 455},
    {"A1", 388, 440, 342, 455},
    {"B1", 447, 490, 342, 455},
    {"C2", 500, 542, 342, 455},
}};

// Where the game's one loop goes next: a new game, the current turn from its playback, or the end.
enum class Entry { newGame, replaySong, quitGame };

// Everything the game remembers, from start-up to quit; owned by the game thread.
struct GameState {
    platform::ImageHandle screenImage = platform::invalidHandle;
    platform::ImageHandle basePicture = platform::invalidHandle;
    std::array<platform::ImageHandle, keyCount> keyPictures{{-1, -1, -1, -1, -1, -1, -1, -1}};
    std::string winTune;
    std::string loseTune;
    std::int16_t freePlay = 0;
    std::int16_t noteCount = 0;
    std::string song;
    // Position in song of the first character of this turn's last note: 1, 3, ... 19.
    std::int16_t roundEnd = 0;
    std::string played;
    std::string lastKey;
};

} // namespace game
