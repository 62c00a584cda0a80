/*
 * Makes sound files for tests and reads them back: ffmpeg renders a filter graph or raw samples
 * are written as WAV, then ffprobe or libsndfile reports what a file holds. Fixtures share one
 * scratch folder, so a reused name overwrites the earlier file. Failures come back as empty
 * strings, default values or false. The null sink is loaded on construction and unloaded on
 * destruction, so its object must outlive the sound sent to it.
 */
#include "testsupport/AudioFiles.h"

#include "testsupport/Programs.h"
#include "testsupport/ScratchFolder.h"

#include <sndfile.h>
#include <unistd.h>

#include <fstream>

namespace testsupport {

std::string fixtureFolder() {
    return scratchFolder("fixtures").string();
}

std::string fixturePath(const std::string& name) {
    return fixtureFolder() + "/" + name;
}

std::string makeFixture(const std::string& name, const std::string& graph,
                        const std::vector<std::string>& extra) {
    const std::string path = fixturePath(name);
    // The options in extra must follow the input and precede the path, because ffmpeg applies
    // options to the next file named.
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y",
                                     "-f",     "lavfi",    "-i", graph};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(path);
    return runProgram(argv) == 0 ? path : std::string();
}

std::string toneGraph(unsigned rate, unsigned channels, double seconds, double left, double right,
                      double amplitude) {
    // For 440 Hz at amplitude 0.5 this gives "0.500000*sin(2*PI*440.000000*t)". In aevalsrc a "|"
    // starts the next channel's expression, so any channel count but 1 gives stereo.
    auto sine = [&](double f) {
        return std::to_string(amplitude) + "*sin(2*PI*" + std::to_string(f) + "*t)";
    };
    const std::string expr = channels == 1 ? sine(left) : sine(left) + "|" + sine(right);
    return "aevalsrc=" + expr + ":s=" + std::to_string(rate) + ":d=" + std::to_string(seconds);
}

ProbedStream probeStream(const std::string& path) {
    ProbedStream probed;
    for (const auto& [key, value] :
         keyValueLines("ffprobe -v error -select_streams a:0 -show_entries "
                       "stream=codec_name,sample_rate,channels,start_time:format=duration "
                       "-of default=nw=1 '" +
                       path + "'")) {
        // A time of "N/A" keeps its default of 0, since std::stod would throw on it.
        if (key == "codec_name")
            probed.codec = value;
        else if (key == "sample_rate")
            probed.rate = static_cast<unsigned>(std::stoul(value));
        else if (key == "channels")
            probed.channels = static_cast<unsigned>(std::stoul(value));
        else if (key == "duration" && value.rfind("N/A", 0) != 0)
            probed.seconds = std::stod(value);
        else if (key == "start_time" && value.rfind("N/A", 0) != 0)
            probed.startSeconds = std::stod(value);
    }
    return probed;
}

SoundFile readSoundFile(const std::string& path) {
    SoundFile file;
    SF_INFO info{};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
    if (!sound)
        return file;
    file.opened = true;
    file.rate = info.samplerate;
    file.channels = info.channels;
    file.frames = info.frames;
    file.format = info.format;
    file.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    // Shrinks the buffer to what was really decoded: the call returns frames, not samples, hence
    // the factor of channels. The frames field keeps the header's count.
    file.samples.resize(
        static_cast<std::size_t>(sf_readf_float(sound, file.samples.data(), info.frames)) *
        static_cast<std::size_t>(info.channels));
    sf_close(sound);
    return file;
}

// The process id keeps parallel runs apart. pactl prints the new module's index, which the
// destructor needs to unload it.
PrivateSink::PrivateSink(const std::string& tag)
    : name_("orven_test_" + tag + "_" + std::to_string(::getpid())),
      module_(commandOutput("pactl load-module module-null-sink sink_name=" + name_ +
                            " sink_properties=device.description=" + name_)) {}

PrivateSink::~PrivateSink() {
    if (!module_.empty())
        runProgram({"pactl", "unload-module", module_});
}

namespace {

// The 44-byte header of a plain WAV file, then the samples.
bool writeWavFile(const std::string& path, unsigned rate, unsigned channels, std::uint16_t tag,
                  unsigned sampleBytes, const void* samples, std::size_t count) {
    // Integers go out as they lie in memory, which matches WAV's little-endian order only on a
    // little-endian machine.
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Here count is single samples over all channels, not frames.
    const auto bytes = static_cast<std::uint32_t>(count * sampleBytes);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(tag);
    u16(static_cast<std::uint16_t>(channels));
    u32(rate);
    // Bytes per second: 16-bit stereo at 44100 gives 176400, with 4 bytes per frame below.
    u32(rate * channels * sampleBytes);
    u16(static_cast<std::uint16_t>(channels * sampleBytes));
    u16(static_cast<std::uint16_t>(8 * sampleBytes));
    out.write("data", 4);
    u32(bytes);
    out.write(static_cast<const char*>(samples), bytes);
    return static_cast<bool>(out);
}

} // namespace

bool writeWavFile(const std::string& path, unsigned rate, unsigned channels,
                  const std::vector<std::int16_t>& samples) {
    // Format tag 1 is integer PCM; the float overload passes 3, IEEE float.
    return writeWavFile(path, rate, channels, 1, 2, samples.data(), samples.size());
}

bool writeWavFile(const std::string& path, unsigned rate, unsigned channels,
                  const std::vector<float>& samples) {
    return writeWavFile(path, rate, channels, 3, 4, samples.data(), samples.size());
}

std::string writeWav16(const std::string& name, unsigned rate, unsigned channels,
                       const std::vector<std::int16_t>& samples) {
    const std::string path = fixturePath(name);
    writeWavFile(path, rate, channels, samples);
    return path;
}

} // namespace testsupport
