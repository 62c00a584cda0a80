// Reads a recording of the sink's monitor (raw float32 stereo) and reports every run of exact
// silence longer than 1 ms and every step in the waveform, each with its session time (0 at
// the first sound) and, when it falls in one, the fade of the file of fades (lines of
// "from to name" in seconds). Exits with 1 when one lies outside the fades.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr std::size_t kOneMs = 44;
// A step stands this far out of the waveform's local curvature (10 ms around it).
constexpr double kStepFactor = 8.0;
constexpr double kStepFloor = 0.01;

struct Fade {
    double from = 0.0, to = 0.0;
    std::string name;
};

std::vector<Fade> readFades(const char* path) {
    std::vector<Fade> fades;
    std::ifstream in(path);
    Fade fade;
    while (in >> fade.from >> fade.to && std::getline(in, fade.name))
        fades.push_back(fade);
    return fades;
}

std::string whereIn(const std::vector<Fade>& fades, double seconds) {
    for (const Fade& fade : fades)
        if (seconds >= fade.from - 0.05 && seconds <= fade.to + 0.05)
            return fade.name;
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s monitor.raw fades.txt session-seconds\n", argv[0]);
        return 2;
    }
    std::ifstream raw(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(raw)), {});
    std::vector<float> x(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), x.size() * sizeof(float), reinterpret_cast<char*>(x.data()));
    const std::size_t frames = x.size() / 2;
    const std::vector<Fade> fades = readFades(argv[2]);
    const double sessionSeconds = std::stod(argv[3]);

    std::size_t first = 0;
    while (first < frames && x[2 * first] == 0.0f && x[2 * first + 1] == 0.0f)
        ++first;
    // The session's end, less a little: after it comes the stop's own silence.
    const std::size_t last =
        std::min(frames, first + static_cast<std::size_t>((sessionSeconds - 0.5) * kRate));
    if (first >= last) {
        std::printf("no sound recorded\n");
        return 1;
    }
    const auto seconds = [&](std::size_t frame) { return (frame - first) / kRate; };
    int outside = 0;
    const auto report = [&](const char* what, std::size_t frame, std::size_t length) {
        const std::string fade = whereIn(fades, seconds(frame));
        std::printf("%-14s at %9.4f s, %6.2f ms%s%s\n", what, seconds(frame),
                    length * 1000.0 / kRate, fade.empty() ? "" : ", in", fade.c_str());
        outside += fade.empty();
    };

    int silences = 0;
    for (std::size_t f = first, run = 0; f < last; ++f) {
        run = x[2 * f] == 0.0f && x[2 * f + 1] == 0.0f ? run + 1 : 0;
        if (run == kOneMs + 1) {
            std::size_t end = f;
            while (end < last && x[2 * end] == 0.0f && x[2 * end + 1] == 0.0f)
                ++end;
            report("silence", f - run + 1, end - (f - run + 1));
            ++silences;
            f = end;
            run = 0;
        }
    }

    int steps = 0;
    for (int side = 0; side < 2; ++side) {
        std::vector<double> curvature(frames, 0.0);
        for (std::size_t f = 2; f < frames; ++f)
            curvature[f] =
                std::abs(x[2 * f + side] - 2.0 * x[2 * (f - 1) + side] + x[2 * (f - 2) + side]);
        std::vector<double> sum(frames + 1, 0.0);
        for (std::size_t f = 0; f < frames; ++f)
            sum[f + 1] = sum[f] + curvature[f];
        const std::size_t half = 220;
        std::size_t lastStep = 0;
        for (std::size_t f = first + half; f + half < last; ++f) {
            const double around = (sum[f + half] - sum[f - half] - curvature[f]) / (2 * half);
            if (curvature[f] > kStepFloor && curvature[f] > kStepFactor * around) {
                if (lastStep == 0 || f > lastStep + kOneMs) {
                    report(side == 0 ? "step (left)" : "step (right)", f, 1);
                    ++steps;
                }
                lastStep = f;
            }
        }
    }
    std::printf("%.1f s heard: %d silences over 1 ms, %d steps; %d outside the fades\n",
                seconds(last), silences, steps, outside);
    return outside == 0 ? 0 : 1;
}
