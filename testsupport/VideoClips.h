#pragma once

#include <filesystem>
#include <functional>

// Small video clips made with ffmpeg's lavfi sources on first use, kept for the build's tests.
namespace testsupport {

enum class VideoClip {
    TestMp4, // 4 s testsrc 320x240 25 fps, H.264 with B-frames, a key picture every 50, AAC sine
    TestMp4Silent,  // the same without sound
    TestMkv,        // TestMp4 copied into Matroska
    MjpegAvi,       // 4 s testsrc 320x240 25 fps MJPEG, PCM sound
    Wmv,            // 4 s testsrc 320x240 25 fps WMV2, WMAV2 sound
    NumberedMp4,    // 12 s 384x240 25 fps: each picture carries its number (below), H.264
    NumberedAvi,    // the same pictures as MJPEG
    NumberedOneKey, // the same pictures as H.264 with one key picture
    SolidColor,     // 1 s 320x180 (16:9) of kSolidColor, H.264
    SineWav,        // 2 s of sound only
};

inline constexpr int kNumberedWidth = 384;
inline constexpr int kNumberedHeight = 240;
inline constexpr int kNumberedRate = 25;
// The solid clip's colour as R, G, B.
inline constexpr int kSolidRed = 200;
inline constexpr int kSolidGreen = 60;
inline constexpr int kSolidBlue = 40;

std::filesystem::path videoClip(VideoClip clip);

// The number a numbered picture carries: 12 bars, the highest bit first, light for 1 and
// dark for 0, under a mid-grey strip a fifth of the height. grey(x, y) gives the brightness
// 0..255 of a point of the picture placed at (left, top) with the size width x height.
// -1 when the strip or a bar does not read clearly.
int readPictureNumber(const std::function<int(int x, int y)>& grey, int left, int top, int width,
                      int height);

} // namespace testsupport
