#pragma once

// Test helpers: fixture files made by sox and ffmpeg, and signal measurements.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_audio {

// A scratch folder of this test process.
inline std::string scratchFolder() {
    std::string folder = std::string(ORVEN_TEST_TMP) + "/audio-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

// Removes this process's scratch folder when the test program ends.
struct ScratchCleanup {
    ~ScratchCleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(
            std::string(ORVEN_TEST_TMP) + "/audio-" + std::to_string(::getpid()), ignored);
    }
};
inline ScratchCleanup scratchCleanup;

inline int runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file made by ffmpeg from an audio filter graph, e.g.
// "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=2"; extra are output options (codec, format).
inline std::string makeFixture(const std::string& name, const std::string& graph,
                               const std::vector<std::string>& extra = {}) {
    std::string path = scratchFolder() + "/" + name;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y",
                                     "-f",     "lavfi",    "-i", graph};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(path);
    return runProgram(argv) == 0 ? path : std::string();
}

// A tone of `seconds` at `rate`: mono, or stereo with a second frequency on the right.
inline std::string toneGraph(unsigned rate, unsigned channels, double seconds, double left,
                             double right = 0, double amplitude = 0.5) {
    auto sine = [&](double f) {
        return std::to_string(amplitude) + "*sin(2*PI*" + std::to_string(f) + "*t)";
    };
    std::string expr = channels == 1 ? sine(left) : sine(left) + "|" + sine(right);
    return "aevalsrc=" + expr + ":s=" + std::to_string(rate) + ":d=" + std::to_string(seconds);
}

inline void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step =
            std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k) {
                auto odd = w * x[i + k + len / 2];
                x[i + k + len / 2] = x[i + k] - odd;
                x[i + k] += odd;
                w *= step;
            }
        }
    }
}

// Frequency of the strongest component (Hann window, zero padding, parabolic refinement).
inline double peakFrequency(const std::vector<float>& samples, double rate) {
    std::size_t n = 1;
    while (n < samples.size() * 4)
        n <<= 1;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                        static_cast<double>(samples.size() - 1));
        x[i] = samples[i] * w;
    }
    fft(x);
    std::size_t best = 1;
    for (std::size_t k = 1; k < n / 2; ++k)
        if (std::abs(x[k]) > std::abs(x[best]))
            best = k;
    double a = std::abs(x[best - 1]), b = std::abs(x[best]), c = std::abs(x[best + 1]);
    double shift = (a - c) / (2 * (a - 2 * b + c));
    return (static_cast<double>(best) + shift) * rate / static_cast<double>(n);
}

inline std::vector<float> channel(const std::vector<float>& interleaved, unsigned channels,
                                  unsigned which) {
    std::vector<float> out;
    for (std::size_t i = which; i < interleaved.size(); i += channels)
        out.push_back(interleaved[i]);
    return out;
}

inline double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline float peak(const std::vector<float>& samples) {
    float best = 0;
    for (float s : samples)
        best = std::max(best, std::fabs(s));
    return best;
}

inline std::vector<float> slice(const std::vector<float>& samples, std::size_t from,
                                std::size_t count) {
    from = std::min(from, samples.size());
    count = std::min(count, samples.size() - from);
    return {samples.begin() + static_cast<std::ptrdiff_t>(from),
            samples.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Output of a program, for ffprobe.
inline std::string programOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, got);
        ::pclose(pipe);
    }
    // ffprobe's csv may end a line with empty fields.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ','))
        out.pop_back();
    return out;
}

// "sample_rate,channels,duration" of a file's first audio stream.
inline std::string probeStream(const std::string& path) {
    return programOutput("ffprobe -v error -select_streams a:0 -show_entries "
                         "stream=sample_rate,channels -of csv=p=0 '" +
                         path + "'");
}

inline double probeDurationSeconds(const std::string& path) {
    return std::atof(programOutput("ffprobe -v error -show_entries format=duration -of "
                                   "csv=p=0 '" +
                                   path + "'")
                         .c_str());
}

} // namespace testing_audio

namespace testing_audio {

// A null sink of this test process on the test server, so that tests running in parallel
// never hear each other. Removed again at the end of the test.
class PrivateSink {
public:
    explicit PrivateSink(const std::string& tag) {
        name_ = "orven_test_" + tag + "_" + std::to_string(::getpid());
        module_ = programOutput("pactl load-module module-null-sink sink_name=" + name_ +
                                " sink_properties=device.description=" + name_);
    }
    ~PrivateSink() {
        if (!module_.empty())
            runProgram({"pactl", "unload-module", module_});
    }
    PrivateSink(const PrivateSink&) = delete;
    PrivateSink& operator=(const PrivateSink&) = delete;

    bool loaded() const { return !module_.empty(); }
    const std::string& name() const { return name_; }
    std::string monitor() const { return name_ + ".monitor"; }

private:
    std::string name_;
    std::string module_;
};

} // namespace testing_audio
