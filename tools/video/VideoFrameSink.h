#pragma once

#include <cstdint>

// One scaled picture as the player hands it over: rows of B, G, R, 0 bytes (cairo's RGB24
// layout), placed at (left, top) in a window of windowWidth x windowHeight.
struct CVideoPicture {
    const std::uint8_t* pixels = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    // The picture's time from the stream's start, and that time in pictures.
    std::int64_t timeMs = 0;
    std::int64_t number = 0;
};

// Where the player thread hands its pictures; the picture is only valid during the call.
class CVideoFrameSink {
public:
    virtual ~CVideoFrameSink() = default;
    virtual void present(const CVideoPicture& picture) = 0;
};
