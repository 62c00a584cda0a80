#pragma once

#include <functional>
#include <string>

class CGraph;
class COrvenDoc;
class CTracks;

// The failure of a lane whose frames are not finite numbers: the lane is silenced.
inline constexpr const char* kMixerNotFiniteText =
    "A track produced sound that is not a number; the rendering was stopped.";

// Why a run stopped, as the thread that renders hands it over: a code and, for a generator's
// failure, where its text lies (readable until the run stops). No text is built there.
struct CMixerFailure {
    enum Code : int { None = 0, Generator = 1, NotFinite = 2 };
    Code code = None;
    const std::string* generatorText = nullptr;

    // The text the user is shown, built by the receiver.
    std::string text() const;
};

// Tells the window that shows it of a run's failure (the view posts the code to itself as
// UWM_MIXER_ERROR and builds the text when it arrives). Called on the thread that renders: the
// mixer thread while playing, the puller's while exporting.
using MixerErrorPoster = std::function<void(const CMixerFailure& failure)>;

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
