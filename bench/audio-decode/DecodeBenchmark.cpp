// orven-bench-decode [FILE.mp3] [--rate HZ]
// Decodes a sound file through the audio-file reader at the session rate and prints the
// frames per second it delivers. Without a file it makes a 10-minute 44.1 kHz stereo MP3 of
// a tone sweep with ffmpeg in a folder of its own below the temporary folder first.

#include "core/engine/AudioFileReader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

bool makeSweep(const std::string& path) {
    std::vector<std::string> argv = {
        "ffmpeg",
        "-nostdin",
        "-v",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        "aevalsrc=0.4*sin(2*PI*(200+t)*t)|0.4*sin(2*PI*(300+t/2)*t):s=44100:d=600",
        "-c:a",
        "libmp3lame",
        "-b:a",
        "192k",
        path};
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder of this run's own (mkdtemp), removed at the end.
class CRunFolder {
public:
    CRunFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orven-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~CRunFolder() {
        std::error_code error;
        if (!path_.empty())
            std::filesystem::remove_all(path_, error);
    }
    CRunFolder(const CRunFolder&) = delete;
    CRunFolder& operator=(const CRunFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

int main(int argc, char** argv) {
    std::string path;
    unsigned rate = 48000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rate" && i + 1 < argc)
            rate = static_cast<unsigned>(std::atoi(argv[++i]));
        else
            path = arg;
    }
    CRunFolder folder;
    if (path.empty()) {
        if (folder.path().empty()) {
            std::fprintf(stderr, "no folder for the test file\n");
            return 1;
        }
        path = (folder.path() / "sweep-600s.mp3").string();
        std::printf("making %s\n", path.c_str());
        if (!makeSweep(path)) {
            std::fprintf(stderr, "ffmpeg could not make the test file\n");
            return 1;
        }
    }

    auto started = std::chrono::steady_clock::now();
    CAudioFileReader reader;
    if (!reader.open(path, rate, false, true)) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    double openSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::vector<float> block(CAudioFileReader::kBlockFrames * 2);
    std::int64_t total = 0;
    const std::int64_t length = reader.getLength();
    while (total < length) {
        unsigned frames = 0;
        if (!reader.readBlock(block.data(), frames) || frames == 0)
            break;
        total += frames;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %u Hz -> %u Hz, %lld frames in %.3f s (open and scan %.3f s): %.0f frames/s, "
                "%.0fx real time\n",
                path.c_str(), reader.getSourceRate(), rate, static_cast<long long>(total), seconds,
                openSeconds, static_cast<double>(total) / seconds,
                static_cast<double>(total) / rate / seconds);
    return 0;
}
