#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The bench's clips, made with ffmpeg's lavfi sources on first use in the cache folder.
std::filesystem::path benchClipFolder();
// 60 s 1920x1080 30 fps H.264 (testsrc2, veryfast, yuv420p) with an AAC sine.
std::filesystem::path benchVideoClip();

// --play [WxH] and --paused; the exit code.
int runPlayBench(const std::vector<std::string>& arguments, bool paused);
