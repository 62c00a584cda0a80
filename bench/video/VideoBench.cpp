// orven-video-bench --play [WxH] | --paused [WxH] | --replace | --extract
#include "bench/video/VideoBench.h"
#include "bench/video/VideoJobBench.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::filesystem::path benchClipFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::filesystem::path base =
        cache && *cache ? cache : std::filesystem::path(home ? home : "/tmp") / ".cache";
    std::filesystem::path folder = base / "orven-video-bench";
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path benchVideoClip() {
    const std::filesystem::path clip = benchClipFolder() / "testsrc2-1080p30-60s.mp4";
    if (std::filesystem::exists(clip))
        return clip;
    // A part of this process's own: two benches may make the clip at once.
    const std::filesystem::path part =
        benchClipFolder() / ("part-" + std::to_string(getpid()) + "-testsrc2-1080p30-60s.mp4");
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=60 "
        "-f lavfi -i sine=frequency=440:duration=60 -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -c:a aac -shortest '" +
        part.string() + "'";
    std::fprintf(stderr, "Making %s\n", clip.c_str());
    if (std::system(command.c_str()) != 0)
        return {};
    std::error_code error;
    std::filesystem::rename(part, clip, error);
    return error ? std::filesystem::path{} : clip;
}

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments.front() == "--play")
        return runPlayBench({arguments.begin() + 1, arguments.end()}, false);
    if (!arguments.empty() && arguments.front() == "--paused")
        return runPlayBench({arguments.begin() + 1, arguments.end()}, true);
    if (!arguments.empty() &&
        (arguments.front() == "--replace" || arguments.front() == "--extract"))
        return runVideoJobBench(arguments.front());
    std::fprintf(
        stderr, "usage: orven-video-bench --play [WxH] | --paused [WxH] | --replace | --extract\n");
    return 2;
}
