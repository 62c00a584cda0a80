#include "VideoJobBench.h"

#include "core/base/TempFolder.h"
#include "tools/video/OrvenVideoUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kClipSeconds = 60.0;

fs::path cacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path base =
        cache && *cache ? fs::path(cache) : fs::path(home ? home : "/tmp") / ".cache";
    return base / "orven-video-bench";
}

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool runFfmpeg(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Made once, beside under a temporary name so that a stopped run leaves no half clip.
std::string cachedClip(const std::string& name, const std::vector<std::string>& arguments) {
    const fs::path path = cacheFolder() / name;
    if (fs::exists(path))
        return path.string();
    fs::create_directories(path.parent_path());
    std::printf("making %s ...\n", path.c_str());
    const fs::path partial = path.parent_path() / ("partial-" + name);
    std::vector<std::string> command = arguments;
    command.push_back(partial.string());
    if (!runFfmpeg(command)) {
        fs::remove(partial);
        return {};
    }
    fs::rename(partial, path);
    return path.string();
}

std::string videoClip() {
    return cachedClip("clip-1080p30.mp4",
                      {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=60", "-f",
                       "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=60", "-c:v",
                       "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

std::string soundClip() {
    return cachedClip("session-60s.wav",
                      {"-f", "lavfi", "-i",
                       "aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*550*t):s=44100:d=60", "-c:a",
                       "pcm_s16le"});
}

} // namespace

int runVideoJobBench(const std::string& mode) {
    const std::string video = videoClip();
    const std::string sound = mode == "--replace" ? soundClip() : std::string();
    if (video.empty() || (mode == "--replace" && sound.empty())) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }
    const CTempFolder outFolder("orven-video-bench-");
    const fs::path& out = outFolder.path();
    if (out.empty()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    long progressReports = 0;
    double lastValue = 0.0;
    TypeVideoPlayerError lastCode = kVideoPlayerOk;
    const VideoJobCallback callback = [&](double value, TypeVideoPlayerError code) {
        if (code == kVideoPlayerOk)
            ++progressReports;
        lastValue = value;
        lastCode = code;
    };
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = processorSeconds();
    if (mode == "--replace")
        COrvenVideoUtils::replaceAudio(video, (out / "replaced.mp4").string(), sound, callback);
    else
        COrvenVideoUtils::extractAudio(video, (out / "extracted.mp3").string(), callback);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = processorSeconds() - processorStart;

    std::printf("%s: %s after %ld progress reports (final value %.0f)\n", mode.c_str(),
                lastCode == kVideoPlayerDone ? "done" : "FAILED", progressReports, lastValue);
    std::printf("wall %.3f s for %.0f s of video: %.1f x real time (target %s)\n", seconds,
                kClipSeconds, kClipSeconds / seconds, mode == "--replace" ? "20 x" : "50 x");
    // A loaded machine stretches the wall time; the processor time shows the job's own cost.
    std::printf("processor %.3f s: %.1f x real time\n", processor, kClipSeconds / processor);
    return lastCode == kVideoPlayerDone ? 0 : 1;
}
