#pragma once

#include "MidiFile.h"

#include <string>

class COrvenDoc;

struct CMusicCapture {
    std::vector<CCapturedMidiEvent> events;
    std::int64_t frames = 0; // the segment's
    double seconds = 0.0;    // processor time of the capture: the composer without the synthesizer
};

// Plays the session's first music segment as its lane in the mixer plays it (the same
// start, the same random numbers, the same blocks) with a renderer that only records what
// it is sent. False with error set when the session has none or it cannot start.
bool captureMusic(COrvenDoc& doc, unsigned sampleRate, CMusicCapture& capture, std::string& error);
