#pragma once

// Our soundfont is a General MIDI font, so catalogue rows and drum kits are mapped to its
// programs here, for the player and the instrument preview alike.
inline constexpr int kDrumKitCount = 7;

// General MIDI program (bank 0) for a catalogue row; 0 for a row outside the catalogue.
int getGeneralMidiProgram(int catalogueIndex);
// Program of the drum kit in bank 128 for a kit 0 ("Standard") .. 6 ("Orchestral").
int getGeneralMidiDrumKit(int kit);
