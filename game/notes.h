// notes.h -- showing and sounding a note, and the short tunes built from it.
#pragma once

#include "game_state.h"

#include <functional>
#include <string>

namespace game {

// Draws the note's picture and starts its sound ("00": the bare keyboard, silent; any other
// text: neither), then prints the help hint in the top-right corner.
void showNote(platform::Platform& machine, const GameState& state, const std::string& code);

// The two characters of a tune or song starting at position (counted from 1); "" past its end.
NoteCode codeAt(const std::string& tune, int position);

// Plays a tune a note every 0.2 s, printing the caption over each note's picture.
void playTune(platform::Platform& machine, const GameState& state, const std::string& tune,
              const std::function<void()>& caption);

} // namespace game
