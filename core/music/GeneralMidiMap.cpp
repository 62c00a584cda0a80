#include "core/music/GeneralMidiMap.h"

#include <array>

namespace {
// Chosen to match each row's name and character: decaying rows stay plucked or struck,
// sustained rows bowed, sung or pads.
constexpr std::array<int, 49> kPrograms{
    0,   // Grand Piano: Acoustic Grand Piano
    1,   // Bright Piano: Bright Acoustic Piano
    2,   // Rock Piano: Electric Grand Piano
    4,   // Electric Piano: Electric Piano 1
    17,  // Jazzy Organ: Percussive Organ
    11,  // Simple Vibraphone: Vibraphone
    12,  // Rich Vibraphone: Marimba
    11,  // Tremolo Vibraphone: Vibraphone
    98,  // Bright Vibraphone: Crystal
    9,   // Glockenvibes: Glockenspiel
    8,   // Celesta: Celesta
    108, // Mellow Blend: Kalimba
    14,  // Wave Bell: Tubular Bells
    46,  // Orchestral Harp: Orchestral Harp
    15,  // Bright Harp: Dulcimer
    5,   // Rhodes Harp: Electric Piano 2
    107, // Eastern Harp: Koto
    24,  // Nylon Guitar: Acoustic Guitar (nylon)
    26,  // Jazz Guitar: Electric Guitar (jazz)
    25,  // 6-String: Acoustic Guitar (steel)
    27,  // Electric Guitar: Electric Guitar (clean)
    32,  // Acoustic Bass: Acoustic Bass
    33,  // Fingered Bass: Electric Bass (finger)
    48,  // Strings Ensemble: String Ensemble 1
    49,  // Chorus Strings: String Ensemble 2
    48,  // Slow Strings: String Ensemble 1
    44,  // Tremolo Strings: Tremolo Strings
    51,  // Air Strings: Synth Strings 2
    50,  // Synth Strings: Synth Strings 1
    42,  // Cello: Cello
    92,  // Bowed Glass: Pad 5 (bowed)
    52,  // Choir: Choir Aahs
    53,  // Slow Choir: Voice Oohs
    52,  // Rich Choir: Choir Aahs
    91,  // Space Choir: Pad 4 (choir)
    54,  // Synth Choir: Synth Voice
    85,  // Space Voice: Lead 6 (voice)
    54,  // Synth Voice: Synth Voice
    53,  // Solo Voice: Voice Oohs
    89,  // Warm Pad: Pad 2 (warm)
    88,  // Bell Pad: Pad 1 (new age)
    95,  // Space Pad: Pad 8 (sweep)
    90,  // Soft Pad: Pad 3 (polysynth)
    102, // Echo Pad: FX 7 (echoes)
    91,  // Heaven Pad: Pad 4 (choir)
    94,  // Halo Pad: Pad 7 (halo)
    93,  // Deep Pad: Pad 6 (metallic)
    99,  // Atmosphere: FX 4 (atmosphere)
    101, // Goblin: FX 6 (goblins)
};

// Standard, Room, Power, Electronic, Jazz, Brush, Orchestra.
constexpr std::array<int, kDrumKitCount> kDrumKits{0, 8, 16, 24, 32, 40, 48};
} // namespace

int getGeneralMidiProgram(int catalogueIndex) {
    if (catalogueIndex < 0 || catalogueIndex >= static_cast<int>(kPrograms.size()))
        return 0;
    return kPrograms[static_cast<std::size_t>(catalogueIndex)];
}

int getGeneralMidiDrumKit(int kit) {
    if (kit < 0 || kit >= kDrumKitCount)
        return 0;
    return kDrumKits[static_cast<std::size_t>(kit)];
}
