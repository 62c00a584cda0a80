#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace data::heartbeat {

// The two sounds of one heartbeat: "lub" (the deeper, longer first sound) and "dub".
enum class HeartSound { Lub, Dub };

// The clip's file name: "Heartbeat1.wav" for lub, "Heartbeat2.wav" for dub.
std::string heartbeatClipName(HeartSound sound);

// Both clips together stay well inside one beat at the fastest heartbeat (90 beats per
// minute, 0.667 s), so the gap between them never has to shrink below zero.
inline constexpr double kLubSeconds = 0.16;
inline constexpr double kDubSeconds = 0.12;
inline constexpr double kHeartbeatPeak = 0.7;

// A mono clip: a damped low sine whose pitch sinks as it dies away, with a soft attack
// and an end that reaches exactly zero, so the clip starts and stops without a click.
std::vector<float> makeHeartbeatClip(HeartSound sound, double sampleRate);

// Writes a 16-bit mono WAV through a temporary file and a rename; false with the reason
// in error on failure.
bool writeWavFile(const std::filesystem::path& path, const std::vector<float>& samples,
                  double sampleRate, std::string& error);

} // namespace data::heartbeat
