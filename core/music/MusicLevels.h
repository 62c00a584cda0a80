#pragma once

// The levels a performance follows while it sounds, as the segment's properties set them.
struct CMusicLevels {
    double harmony = 0.85;
    double melody = 0.25;
    double percussions = 0.2;
    double drums = 0.0;
    double ambience = 0.2;
    double performersShare = 90.17 / 127.0;
    double tempo = 30.0;
};
