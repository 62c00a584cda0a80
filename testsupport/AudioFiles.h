#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sound files for the tests: made by ffmpeg from a filter graph, read back through
// libsndfile, measured by ffprobe.
namespace testsupport {

// The folder that the fixture files of this test process go into.
std::string fixtureFolder();
// A file name in that folder.
std::string fixturePath(const std::string& name);

// A file made by ffmpeg from an audio filter graph, e.g.
// "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=2"; extra are output options (codec, format).
// Empty when ffmpeg failed.
std::string makeFixture(const std::string& name, const std::string& graph,
                        const std::vector<std::string>& extra = {});

// A tone of `seconds` at `rate`: mono, or stereo with a second frequency on the right.
std::string toneGraph(unsigned rate, unsigned channels, double seconds, double left,
                      double right = 0, double amplitude = 0.5);

// A WAV file of interleaved samples, 16-bit PCM or 32-bit float, written byte by byte so that
// a test knows every sample a reader must give. False when it could not be written.
bool writeWavFile(const std::string& path, unsigned rate, unsigned channels,
                  const std::vector<std::int16_t>& samples);
bool writeWavFile(const std::string& path, unsigned rate, unsigned channels,
                  const std::vector<float>& samples);
// A 16-bit one in the fixture folder.
std::string writeWav16(const std::string& name, unsigned rate, unsigned channels,
                       const std::vector<std::int16_t>& samples);

// What ffprobe reads of a file's first audio stream.
struct ProbedStream {
    std::string codec;
    unsigned rate = 0;
    unsigned channels = 0;
    double seconds = 0.0;      // the container's duration, 0 when it has none
    double startSeconds = 0.0; // the first sound's time: an MP3 encoder's delay
};
ProbedStream probeStream(const std::string& path);

// Every sample of a sound file as interleaved floats, with what the file says of itself.
struct SoundFile {
    bool opened = false;
    int rate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    int format = 0; // libsndfile's format code
    std::vector<float> samples;
};
SoundFile readSoundFile(const std::string& path);

// A null sink of this test process on the test's sound server, so that tests running in
// parallel never hear each other. Removed again at the end of the test.
class PrivateSink {
public:
    explicit PrivateSink(const std::string& tag);
    ~PrivateSink();
    PrivateSink(const PrivateSink&) = delete;
    PrivateSink& operator=(const PrivateSink&) = delete;

    bool loaded() const { return !module_.empty(); }
    const std::string& name() const { return name_; }
    std::string monitor() const { return name_ + ".monitor"; }

private:
    std::string name_;
    std::string module_;
};

} // namespace testsupport
