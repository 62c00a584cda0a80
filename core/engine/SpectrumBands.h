#pragma once

// The caller's bands for CAudioMixer::getSpectrum: count values, each 0..1.
struct CSpectrumBands {
    int count = 0;
    double* values = nullptr;
};
