#pragma once

// Where a picture of videoWidth x videoHeight goes in a window of width x height, keeping
// its aspect: the scaled size and its offsets; the rest of the window is black bars.
struct CVideoFit {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

CVideoFit fitVideo(int width, int height, int videoWidth, int videoHeight);
