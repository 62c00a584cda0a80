/*
 * Makes small video clips by running ffmpeg through the shell, and reads back the picture number
 * drawn into some of them. A request returns the finished file if it exists; otherwise a command
 * is built for a temporary name, run, and the result renamed into place. The numbered clips are
 * encoded from one lossless source, itself made on first need, and the Matroska clip asks for the
 * MP4 one, so making a clip can lead to making another. The filter that draws the bars and the
 * points where the reader samples them share one layout and must change together.
 */
#include "testsupport/VideoClips.h"

#include "testsupport/Programs.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testsupport {

namespace {

const char* const kTestSource = "-f lavfi -i testsrc=duration=4:size=320x240:rate=25 ";
const char* const kSine = "-f lavfi -i sine=frequency=440:duration=4:sample_rate=44100 ";

std::string shellQuoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Pictures with their number in bars, lossless, for the numbered clips to encode.
std::filesystem::path numberedSource(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "numbered-source.nut";
    if (std::filesystem::exists(path))
        return path;
    // Each of the 12 bars is 384 / 32 pixels' worth of the width, and bar X/32 shows bit 11 - X/32
    // of the picture number N. Picture 5 has bits 2 and 0 set, so bars 9 and 11 are light (224)
    // and the others dark (32). The commas are escaped because a bare one would separate filters.
    const std::string pictures =
        "color=c=black:s=384x240:r=25:d=12,format=gray,"
        "geq=lum='if(lt(Y\\,48)\\,128\\,if(bitand(N\\,pow(2\\,11-floor(X/32)))\\,224\\,32))'";
    // The process id keeps two processes from writing the same file. As the name then ends in that
    // number, the container has to be given with -f nut.
    const std::string part = path.string() + "." + std::to_string(getpid());
    const std::string command = "ffmpeg -v error -y -f lavfi -i \"" + pictures +
                                "\" -c:v ffv1 -f nut " + shellQuoted(part) + " && mv " +
                                shellQuoted(part) + " " + shellQuoted(path);
    if (runCommand(command).status != 0)
        throw std::runtime_error("ffmpeg could not make " + path.string());
    return path;
}

std::string commandFor(VideoClip clip, const std::filesystem::path& folder,
                       const std::filesystem::path& out) {
    const std::string ffmpeg = "ffmpeg -v error -y ";
    const std::string h264 = "-c:v libx264 -preset veryfast -pix_fmt yuv420p ";
    switch (clip) {
    case VideoClip::TestMp4:
        return ffmpeg + kTestSource + kSine + h264 + "-g 50 -bf 2 -c:a aac -shortest " +
               shellQuoted(out);
    case VideoClip::TestMp4Silent:
        return ffmpeg + kTestSource + h264 + "-g 50 -bf 2 -an " + shellQuoted(out);
    case VideoClip::TestMkv:
        // Calls back into videoClip() while its lock is held.
        return ffmpeg + "-i " + shellQuoted(videoClip(VideoClip::TestMp4)) + " -c copy " +
               shellQuoted(out);
    case VideoClip::MjpegAvi:
        return ffmpeg + kTestSource + kSine +
               "-c:v mjpeg -q:v 4 -pix_fmt yuvj420p "
               "-c:a pcm_s16le -shortest " +
               shellQuoted(out);
    case VideoClip::Wmv:
        return ffmpeg + kTestSource + kSine + "-c:v wmv2 -b:v 1M -c:a wmav2 -shortest " +
               shellQuoted(out);
    case VideoClip::NumberedMp4:
        return ffmpeg + "-i " + shellQuoted(numberedSource(folder)) + " " + h264 + "-g 50 -bf 2 " +
               shellQuoted(out);
    case VideoClip::NumberedAvi:
        return ffmpeg + "-i " + shellQuoted(numberedSource(folder)) +
               " -c:v mjpeg -q:v 3 -pix_fmt yuvj420p " + shellQuoted(out);
    case VideoClip::NumberedOneKey:
        // A key interval of 1000 is longer than the 12 x 25 = 300 pictures, and scenecut=0 stops
        // x264 from adding key pictures at cuts, so just the first one is a key.
        return ffmpeg + "-i " + shellQuoted(numberedSource(folder)) + " " + h264 +
               "-bf 2 -x264-params keyint=1000:min-keyint=1000:scenecut=0 " + shellQuoted(out);
    case VideoClip::SolidColor:
        // 0xC83C28 is 200, 60, 40: the values of kSolidRed, kSolidGreen and kSolidBlue.
        return ffmpeg + "-f lavfi -i color=c=0xC83C28:s=320x180:r=25:d=1 " + h264 +
               shellQuoted(out);
    case VideoClip::SineWav:
        return ffmpeg + "-f lavfi -i sine=frequency=440:duration=2 " + shellQuoted(out);
    }
    return {};
}

const char* fileName(VideoClip clip) {
    switch (clip) {
    case VideoClip::TestMp4:
        return "test.mp4";
    case VideoClip::TestMp4Silent:
        return "silent.mp4";
    case VideoClip::TestMkv:
        return "test.mkv";
    case VideoClip::MjpegAvi:
        return "mjpeg.avi";
    case VideoClip::Wmv:
        return "test.wmv";
    case VideoClip::NumberedMp4:
        return "numbered.mp4";
    case VideoClip::NumberedAvi:
        return "numbered.avi";
    case VideoClip::NumberedOneKey:
        return "numbered-onekey.mp4";
    case VideoClip::SolidColor:
        return "solid.mp4";
    case VideoClip::SineWav:
        return "sine.wav";
    }
    return "clip";
}

} // namespace

std::filesystem::path videoClip(VideoClip clip) {
    // Recursive, since building TestMkv enters this function again on the same thread.
    static std::recursive_mutex mutex;
    std::lock_guard lock(mutex);
    // Shared by the test processes of the build: each clip is written under a name of the
    // process's own and renamed, so a clip that exists is complete.
    const std::filesystem::path folder = std::filesystem::path(ORVEN_TEST_TMP) / "video-clips";
    std::filesystem::create_directories(folder);
    const std::filesystem::path out = folder / fileName(clip);
    if (std::filesystem::exists(out))
        return out;
    const std::filesystem::path part =
        folder / ("part-" + std::to_string(getpid()) + "-" + fileName(clip));
    // ffmpeg picks the container by the name's extension, so the part keeps it.
    if (runCommand(commandFor(clip, folder, part)).status != 0)
        throw std::runtime_error(std::string("ffmpeg could not make ") + fileName(clip));
    std::filesystem::rename(part, out);
    return out;
}

int readPictureNumber(const std::function<int(int x, int y)>& grey, int left, int top, int width,
                      int height) {
    if (width < 24 || height < 10)
        return -1;
    // At the height of 240 this is row 24, the middle of the 48-row strip.
    const int strip = grey(left + width / 2, top + height / 10);
    if (strip < 90 || strip > 170)
        return -1;
    const int y = top + height * 3 / 5;
    int number = 0;
    for (int bar = 0; bar < 12; ++bar) {
        // The middle of each bar: at width 384 these are x = 16, 48, 80 and so on. Scaled sizes
        // keep the proportion.
        const int value = grey(left + (2 * bar + 1) * width / 24, y);
        if (value > 90 && value < 170)
            return -1;
        // With bars 9 and 11 light the number goes 1, 2, 5.
        number = number * 2 + (value >= 170 ? 1 : 0);
    }
    return number;
}

} // namespace testsupport
