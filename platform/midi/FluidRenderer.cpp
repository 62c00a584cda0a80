#include "platform/midi/MidiStream.h"
#include "platform/midi/SoundFont.h"

#include <fluidsynth.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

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

// A synthesizer with the settings it was made from, which must outlive it.
struct Synth {
    SettingsPtr settings;
    SynthPtr synth;
};

// A synthesizer used by one thread at a time, without its own effects (the mixer's effects
// chain adds reverb and chorus). It mixes its voices in the calling thread, in the order
// they started, so the same events always give the same frames.
Synth makeSynth(int channels, int sampleRate, int polyphony) {
    Synth made;
    made.settings.reset(new_fluid_settings());
    if (!made.settings)
        return made;
    fluid_settings_t* settings = made.settings.get();
    fluid_settings_setint(settings, "synth.midi-channels", channels);
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings, "synth.polyphony", polyphony);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    // Samples loaded on demand would be loaded and freed by whichever stream selects them.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    fluid_settings_setnum(settings, "synth.gain", 1.3);
    made.synth.reset(new_fluid_synth(settings));
    return made;
}

bool setDrums(fluid_synth_t* synth, int channel, bool drums) {
    if (fluid_synth_set_channel_type(synth, channel,
                                     drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC) != FLUID_OK)
        return false;
    return fluid_synth_bank_select(synth, channel, drums ? kDrumBank : 0) == FLUID_OK;
}

// The library makes every sixteenth channel a drum channel; ours are melodic but the last.
bool setChannelTypes(fluid_synth_t* synth, int channels) {
    for (int channel = 0; channel < channels; ++channel) {
        if (!setDrums(synth, channel, channel == channels - 1))
            return false;
    }
    return true;
}

// One loaded copy of the font's instruments, owned by the synthesizer that loaded it, which
// never plays.
struct LoadedCopy {
    Synth owner;
    fluid_sfont_t* sfont = nullptr;
};
} // namespace

// The library counts the users of a font's instruments without locks, so a loaded copy
// serves one stream at a time; copies share the sample data through the library's cache.
// Copies stay loaded for the process, as many as streams ever played at once.
struct SoundFont::Keeper {
    explicit Keeper(std::string fontPath) : path(std::move(fontPath)) {}

    // Null when the file cannot be loaded.
    fluid_sfont_t* loadCopy() {
        auto copy = std::make_unique<LoadedCopy>();
        copy->owner = makeSynth(16, 44100, 1);
        if (!copy->owner.synth)
            return nullptr;
        const int id = fluid_synth_sfload(copy->owner.synth.get(), path.c_str(), 0);
        if (id == FLUID_FAILED)
            return nullptr;
        copy->sfont = fluid_synth_get_sfont_by_id(copy->owner.synth.get(), id);
        if (!copy->sfont)
            return nullptr;
        const std::lock_guard lock(mutex);
        copies.push_back(std::move(copy));
        return copies.back()->sfont;
    }

    fluid_sfont_t* lend() {
        {
            const std::lock_guard lock(mutex);
            if (!idle.empty()) {
                fluid_sfont_t* sfont = idle.back();
                idle.pop_back();
                return sfont;
            }
        }
        return loadCopy();
    }

    void giveBack(fluid_sfont_t* sfont) {
        const std::lock_guard lock(mutex);
        idle.push_back(sfont);
    }

    const std::string path;
    std::mutex mutex;
    std::vector<std::unique_ptr<LoadedCopy>> copies;
    std::vector<fluid_sfont_t*> idle;
};

namespace {
// A fresh synthesizer for each stream: nothing of an earlier stream (voices, controllers,
// the library's block position) can sound into a later one.
class FluidRenderer final : public MidiRenderer {
public:
    explicit FluidRenderer(Synth synth) : m_synth(std::move(synth)) {}
    ~FluidRenderer() override {
        if (!m_font)
            return;
        fluid_synth_remove_sfont(m_synth.synth.get(), m_sfont);
        // With the synthesizer gone, no voice of this stream refers to the copy any more.
        m_synth.synth.reset();
        m_font->keeper().giveBack(m_sfont);
    }
    FluidRenderer(const FluidRenderer&) = delete;
    FluidRenderer& operator=(const FluidRenderer&) = delete;

    // A stream plays one font.
    bool setFont(const SoundFont& font) override {
        if (m_font)
            return m_font.get() == &font;
        fluid_sfont_t* sfont = font.keeper().lend();
        if (!sfont)
            return false;
        // Adding the font selects each channel's program of it.
        if (fluid_synth_add_sfont(m_synth.synth.get(), sfont) == FLUID_FAILED) {
            font.keeper().giveBack(sfont);
            return false;
        }
        m_font = font.shared_from_this();
        m_sfont = sfont;
        return true;
    }

    bool event(int channel, MidiEvent type, int param) override {
        fluid_synth_t* synth = m_synth.synth.get();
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
            return setDrums(synth, channel, param != 0);
        case MidiEvent::Pan:
            return fluid_synth_cc(synth, channel, 10, std::clamp(param, 0, 127)) == FLUID_OK;
        }
        return false;
    }

    void render(float* interleaved, std::int64_t frames) override {
        constexpr std::int64_t kMaxSlice = 1 << 16;
        while (frames > 0) {
            const int slice = static_cast<int>(std::min(frames, kMaxSlice));
            fluid_synth_write_float(m_synth.synth.get(), slice, interleaved, 0, 2, interleaved, 1,
                                    2);
            interleaved += 2 * slice;
            frames -= slice;
        }
    }

private:
    Synth m_synth;
    std::shared_ptr<const SoundFont> m_font;
    fluid_sfont_t* m_sfont = nullptr;
};
} // namespace

std::unique_ptr<MidiRenderer> createSynthRenderer(int channels, int sampleRate,
                                                  std::string& error) {
    quietLibrary();
    Synth synth = makeSynth(channels, sampleRate, 512);
    if (!synth.synth || !setChannelTypes(synth.synth.get(), channels)) {
        error = "The MIDI synthesizer could not be created.";
        return nullptr;
    }
    return std::make_unique<FluidRenderer>(std::move(synth));
}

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
    auto keeper = std::make_unique<Keeper>(path);
    // The first copy reads the file; the first stream finds it waiting.
    fluid_sfont_t* first = keeper->loadCopy();
    if (!first) {
        error = "The soundfont \"" + path + "\" could not be loaded.";
        return nullptr;
    }
    keeper->giveBack(first);
    auto font = std::make_shared<const SoundFont>(path, std::move(keeper));
    loaded.emplace(path, font);
    return font;
}

} // namespace platform::midi
