#pragma once

#include "tools/video/VideoFit.h"
#include "tools/video/VideoFrameSink.h"

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

// Scales decoded pictures bilinearly into BGR0 at the fitted size of a window.
class CVideoScaler {
public:
    CVideoScaler() = default;
    CVideoScaler(const CVideoScaler&) = delete;
    CVideoScaler& operator=(const CVideoScaler&) = delete;
    ~CVideoScaler();

    // Scales frame for a window of width x height; false when there is nothing to show
    // (an empty window) or the scaler cannot be made. The picture points into this scaler.
    bool scale(const AVFrame& frame, int width, int height, CVideoPicture& picture);

private:
    SwsContext* context_ = nullptr;
    std::vector<std::uint8_t> pixels_;
};
