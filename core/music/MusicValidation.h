#pragma once

class CMusic;

// Whether a piece read from a file can be played: counts, per-step arrays, indices and
// lengths within what the composer produces.
bool isValidComposition(const CMusic& music);
