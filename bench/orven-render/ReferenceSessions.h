#pragma once

#include <string>

class COrvenDoc;

// Sessions built in code for timing the renderer, 20 minutes each:
//   plain  one tone track (200 Hz, no overtones, 10 Hz binaural beat) and one pink-noise
//          track, every effect neutral;
//   rich   the same with 10 overtones and every effect of both segments active;
//   music  one music segment with the default settings;
//   all-kinds  one segment of every kind (AllKindsReference.h);
//   file-kinds  the same without the music segment.
// False for an unknown name, or when the all-kinds files cannot be made.
bool buildReferenceSession(const std::string& name, COrvenDoc& doc);
