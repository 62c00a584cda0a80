#include "data/heartbeat/HeartbeatClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

namespace data::heartbeat {

namespace {

struct Shape {
    double seconds;
    double startHz; // pitch at the onset
    double endHz;   // pitch the thump sinks to
    double attackSeconds;
    double decayPerSecond; // exponential decay rate of the body
};

Shape shapeOf(HeartSound sound) {
    if (sound == HeartSound::Lub)
        return {kLubSeconds, 62.0, 42.0, 0.008, 22.0};
    return {kDubSeconds, 85.0, 60.0, 0.005, 30.0};
}

} // namespace

std::string heartbeatClipName(HeartSound sound) {
    return sound == HeartSound::Lub ? "Heartbeat1.wav" : "Heartbeat2.wav";
}

std::vector<float> makeHeartbeatClip(HeartSound sound, double sampleRate) {
    const Shape shape = shapeOf(sound);
    const auto frames = static_cast<std::size_t>(std::floor(shape.seconds * sampleRate));
    std::vector<float> samples(frames);
    double phase = 0.0;
    double peak = 0.0;
    std::vector<double> raw(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i / sampleRate;
        const double x = static_cast<double>(i) / (frames - 1);
        const double hz = shape.endHz + (shape.startHz - shape.endHz) * std::exp(-8.0 * x);
        phase += 2.0 * std::numbers::pi * hz / sampleRate;
        const double attack = std::min(1.0, t / shape.attackSeconds);
        // A raised-cosine tail takes the last fifth of the clip down to exactly zero.
        const double tail =
            x < 0.8 ? 1.0 : 0.5 * (1.0 + std::cos(std::numbers::pi * (x - 0.8) / 0.2));
        const double body = std::exp(-shape.decayPerSecond * t);
        // A touch of the second harmonic gives the thump some presence on small speakers.
        const double wave = std::sin(phase) + 0.25 * std::sin(2.0 * phase);
        raw[i] = attack * body * tail * wave;
        peak = std::max(peak, std::abs(raw[i]));
    }
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(raw[i] / peak * kHeartbeatPeak);
    return samples;
}

bool writeWavFile(const std::filesystem::path& path, const std::vector<float>& samples,
                  double sampleRate, std::string& error) {
    const std::filesystem::path part = path.string() + ".part";
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(part.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + part.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    const auto written =
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    const bool closed = sf_close(file) == 0;
    if (written != static_cast<sf_count_t>(samples.size()) || !closed) {
        error = "cannot write " + part.string();
        std::filesystem::remove(part);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(part, path, renameError);
    if (renameError) {
        error = "cannot rename " + part.string() + ": " + renameError.message();
        return false;
    }
    return true;
}

} // namespace data::heartbeat
