#pragma once

#include <functional>
#include <memory>
#include <string>

class CGraph;
class COrvenDoc;
class CTracks;

// Hands a generator's error text to the window that shows it (the view posts it to
// itself as UWM_MIXER_ERROR); the receiver owns the text. Called on the thread that
// renders: the mixer thread while playing, the puller's while exporting.
using MixerErrorPoster = std::function<void(std::unique_ptr<std::string> text)>;

// What a mixer run renders, filled by the caller.
struct CMixerStartParams {
    CTracks* tracks = nullptr;
    unsigned sampleRate = 44100;
    unsigned sessionLength = 0; // whole seconds
    double startFraction = 0.0; // 0..1 of the session length
    // The session curves; every lane steps them in steppers of its own.
    const CGraph* brainwaveCurve = nullptr;
    const CGraph* bilateralCurve = nullptr;
    CGraph* masterCurve = nullptr;
    MixerErrorPoster errorWindow;
    // Export: the threads that render the lanes of a block, the caller's included; 0 for one
    // per processor. Playback always renders on its one thread.
    int renderThreads = 0;
};

// A run of the whole document from its start: its tracks, length, session curves and master
// curve; no error window.
CMixerStartParams makeSessionStartParams(COrvenDoc& doc, unsigned sampleRate);
