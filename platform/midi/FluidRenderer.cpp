#include "platform/midi/MidiStream.h"
#include "platform/midi/SoundFont.h"

#include <fluidsynth.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::midi {

namespace {
constexpr int kDrumBank = 128;

struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthDeleter>;

void quietLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Its own warnings would go to stderr; failures reach the caller as results.
        for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// Settings for a synthesizer used by one thread at a time, without its own effects (the
// mixer's effects chain adds reverb and chorus).
SettingsPtr makeSettings(int channels, int sampleRate) {
    SettingsPtr settings(new_fluid_settings());
    if (!settings)
        return nullptr;
    fluid_settings_setint(settings.get(), "synth.midi-channels", channels);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings.get(), "synth.polyphony", 512);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setint(settings.get(), "synth.threadsafe-api", 0);
    fluid_settings_setnum(settings.get(), "synth.gain", 1.3);
    return settings;
}

class FluidRenderer final : public MidiRenderer {
public:
    FluidRenderer(SettingsPtr settings, SynthPtr synth)
        : m_settings(std::move(settings)), m_synth(std::move(synth)) {}

    bool setFont(const SoundFont& font) override {
        // The sample data comes from the library's cache, which the font keeps filled.
        if (fluid_synth_sfload(m_synth.get(), font.path().c_str(), 0) == FLUID_FAILED)
            return false;
        const int channels = fluid_synth_count_midi_channels(m_synth.get());
        for (int channel = 0; channel < channels; ++channel)
            fluid_synth_program_change(m_synth.get(), channel, 0);
        return true;
    }

    bool event(int channel, MidiEvent type, int param) override {
        fluid_synth_t* synth = m_synth.get();
        switch (type) {
        case MidiEvent::Note: {
            const int key = param & 0xFF;
            const int velocity = std::min((param >> 8) & 0xFF, 127);
            if (key > 127)
                return false;
            if (velocity == 0) {
                fluid_synth_noteoff(synth, channel, key);
                return true; // releasing a silent key is no failure
            }
            return fluid_synth_noteon(synth, channel, key, velocity) == FLUID_OK;
        }
        case MidiEvent::Program:
            return fluid_synth_program_change(synth, channel, std::clamp(param, 0, 127)) ==
                   FLUID_OK;
        case MidiEvent::Drums:
            return setDrums(channel, param != 0);
        case MidiEvent::Pan:
            return fluid_synth_cc(synth, channel, 10, std::clamp(param, 0, 127)) == FLUID_OK;
        }
        return false;
    }

    void render(float* interleaved, std::int64_t frames) override {
        constexpr std::int64_t kMaxSlice = 1 << 16;
        while (frames > 0) {
            const int slice = static_cast<int>(std::min(frames, kMaxSlice));
            fluid_synth_write_float(m_synth.get(), slice, interleaved, 0, 2, interleaved, 1, 2);
            interleaved += 2 * slice;
            frames -= slice;
        }
    }

    bool setDrums(int channel, bool drums) {
        fluid_synth_t* synth = m_synth.get();
        if (fluid_synth_set_channel_type(
                synth, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC) != FLUID_OK)
            return false;
        return fluid_synth_bank_select(synth, channel, drums ? kDrumBank : 0) == FLUID_OK;
    }

private:
    SettingsPtr m_settings;
    SynthPtr m_synth;
};
} // namespace

std::unique_ptr<MidiRenderer> createSynthRenderer(int channels, int sampleRate,
                                                  std::string& error) {
    quietLibrary();
    SettingsPtr settings = makeSettings(channels, sampleRate);
    SynthPtr synth(settings ? new_fluid_synth(settings.get()) : nullptr);
    if (!synth) {
        error = "The MIDI synthesizer could not be created.";
        return nullptr;
    }
    auto renderer = std::make_unique<FluidRenderer>(std::move(settings), std::move(synth));
    // The library makes every sixteenth channel a drum channel; ours are melodic but the last.
    for (int channel = 0; channel < channels; ++channel) {
        if (!renderer->setDrums(channel, channel == channels - 1)) {
            error = "The MIDI synthesizer could not be created.";
            return nullptr;
        }
    }
    return renderer;
}

struct SoundFont::Keeper {
    SettingsPtr settings;
    SynthPtr synth;
};

SoundFont::SoundFont(std::string path, std::unique_ptr<Keeper> keeper)
    : m_path(std::move(path)), m_keeper(std::move(keeper)) {}

SoundFont::~SoundFont() = default;

std::shared_ptr<const SoundFont> SoundFont::load(const std::string& path, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const SoundFont>> loaded;
    quietLibrary();
    const std::lock_guard lock(mutex);
    if (const auto found = loaded.find(path); found != loaded.end())
        return found->second;
    auto keeper = std::make_unique<Keeper>();
    keeper->settings = makeSettings(16, 44100);
    if (keeper->settings)
        keeper->synth.reset(new_fluid_synth(keeper->settings.get()));
    if (!keeper->synth ||
        fluid_synth_sfload(keeper->synth.get(), path.c_str(), 0) == FLUID_FAILED) {
        error = "The soundfont \"" + path + "\" could not be loaded.";
        return nullptr;
    }
    auto font = std::make_shared<const SoundFont>(path, std::move(keeper));
    loaded.emplace(path, font);
    return font;
}

} // namespace platform::midi
