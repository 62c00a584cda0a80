#pragma once

#include <memory>
#include <string>

// The output and input devices of the sound server. Output device indexes: -1 the server's
// default, 0 "No sound" (the null device, which consumes data by a clock), 1.. the server's
// sinks in the server's order. Input device indexes: -1 the default, 0.. the server's
// sources (monitors of the sinks included).
namespace platform::audio {

struct DeviceInfo {
    std::string name; // the device's description, UTF-8
    std::string id;   // the server's name of the device (empty for "No sound")
    bool isDefault = false;
    bool isEnabled = false;
};

// How the null device consumes data: at the stream's real-time rate, or as fast as the
// stream delivers (benchmarks and tests).
enum class NullPacing { RealTime, Unpaced };

struct OutputInfo {
    int device = -1;        // the index asked for
    unsigned rate = 44100;  // the output rate; streams of other rates are resampled
    unsigned latencyMs = 0; // delay between writing data and hearing it
    bool isNull = false;    // data goes to the null device
    std::string backend;    // "pulse" or "null"
};

// Opens the output on a device; streams are created on the output that is open then. When
// the server or the device cannot be used the result is false with the error code set, and
// the output falls back to the null device so that playback still runs silently.
bool initOutput(int device, unsigned rate);
void freeOutput();
// False when no output was initialised.
bool getOutputInfo(OutputInfo& out);

bool getOutputDeviceInfo(int index, DeviceInfo& out);
bool getInputDeviceInfo(int index, DeviceInfo& out);

// While one lives on a thread, that thread's device queries answer from a single listing of
// the server's sinks and of its sources, so that a list filled index by index asks once.
class DeviceListScope {
public:
    DeviceListScope();
    ~DeviceListScope();
    DeviceListScope(const DeviceListScope&) = delete;
    DeviceListScope& operator=(const DeviceListScope&) = delete;

    struct Listing;

private:
    std::unique_ptr<Listing> listing_;
    Listing* outer_;
};

void setNullPacing(NullPacing pacing);
NullPacing getNullPacing();

// Processor time spent producing the playing streams' data, in percent of real time.
double getCpuLoad();

} // namespace platform::audio
