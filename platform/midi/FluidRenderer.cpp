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

// One synthesizer with its settings and the font it holds. Engines outlive their streams:
// a closed stream hands its engine back, so the next stream at the same rate starts without
// parsing the font again.
struct Engine {
    SettingsPtr settings;
    SynthPtr synth;
    int channels = 0;
    int sampleRate = 0;
    std::string fontPath;
    int fontId = FLUID_FAILED;

    bool setDrums(int channel, bool drums) {
        if (fluid_synth_set_channel_type(
                synth.get(), channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC) != FLUID_OK)
            return false;
        return fluid_synth_bank_select(synth.get(), channel, drums ? kDrumBank : 0) == FLUID_OK;
    }

    // The library makes every sixteenth channel a drum channel; ours are melodic but the last.
    bool setChannelTypes() {
        for (int channel = 0; channel < channels; ++channel) {
            if (!setDrums(channel, channel == channels - 1))
                return false;
        }
        return true;
    }

    void selectFirstPrograms() {
        for (int channel = 0; channel < channels; ++channel)
            fluid_synth_program_change(synth.get(), channel, 0);
    }

    // Silences every voice and brings what our streams change (pan, channel types and
    // programs) back to a fresh stream's.
    bool reset() {
        fluid_synth_all_sounds_off(synth.get(), -1);
        // The library renders in blocks of 64 frames; what is left of the last block still
        // sounds the old notes, so it is rendered away.
        float drain[2 * 64];
        fluid_synth_write_float(synth.get(), 64, drain, 0, 2, drain, 1, 2);
        for (int channel = 0; channel < channels; ++channel)
            fluid_synth_cc(synth.get(), channel, 10, 64);
        if (!setChannelTypes())
            return false;
        selectFirstPrograms();
        return true;
    }
};

class EnginePool {
public:
    std::unique_ptr<Engine> take(int channels, int sampleRate) {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
            if ((*it)->channels == channels && (*it)->sampleRate == sampleRate) {
                auto engine = std::move(*it);
                m_idle.erase(it);
                return engine;
            }
        }
        return nullptr;
    }

    void give(std::unique_ptr<Engine> engine) {
        if (!engine->reset())
            return;
        const std::lock_guard lock(m_mutex);
        if (m_idle.size() >= kMaxIdle)
            m_idle.erase(m_idle.begin());
        m_idle.push_back(std::move(engine));
    }

private:
    static constexpr std::size_t kMaxIdle = 4;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Engine>> m_idle;
};

EnginePool& enginePool() {
    static EnginePool pool;
    return pool;
}

class FluidRenderer final : public MidiRenderer {
public:
    explicit FluidRenderer(std::unique_ptr<Engine> engine) : m_engine(std::move(engine)) {}
    ~FluidRenderer() override { enginePool().give(std::move(m_engine)); }
    FluidRenderer(const FluidRenderer&) = delete;
    FluidRenderer& operator=(const FluidRenderer&) = delete;

    bool setFont(const SoundFont& font) override {
        if (m_engine->fontPath == font.path())
            return true;
        fluid_synth_t* synth = m_engine->synth.get();
        if (m_engine->fontId != FLUID_FAILED)
            fluid_synth_sfunload(synth, static_cast<unsigned>(m_engine->fontId), 0);
        m_engine->fontPath.clear();
        // The sample data comes from the library's cache, which the font keeps filled.
        m_engine->fontId = fluid_synth_sfload(synth, font.path().c_str(), 0);
        if (m_engine->fontId == FLUID_FAILED)
            return false;
        m_engine->fontPath = font.path();
        m_engine->selectFirstPrograms();
        return true;
    }

    bool event(int channel, MidiEvent type, int param) override {
        fluid_synth_t* synth = m_engine->synth.get();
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
            return m_engine->setDrums(channel, param != 0);
        case MidiEvent::Pan:
            return fluid_synth_cc(synth, channel, 10, std::clamp(param, 0, 127)) == FLUID_OK;
        }
        return false;
    }

    void render(float* interleaved, std::int64_t frames) override {
        constexpr std::int64_t kMaxSlice = 1 << 16;
        while (frames > 0) {
            const int slice = static_cast<int>(std::min(frames, kMaxSlice));
            fluid_synth_write_float(m_engine->synth.get(), slice, interleaved, 0, 2, interleaved, 1,
                                    2);
            interleaved += 2 * slice;
            frames -= slice;
        }
    }

private:
    std::unique_ptr<Engine> m_engine;
};
} // namespace

std::unique_ptr<MidiRenderer> createSynthRenderer(int channels, int sampleRate,
                                                  std::string& error) {
    quietLibrary();
    if (auto engine = enginePool().take(channels, sampleRate))
        return std::make_unique<FluidRenderer>(std::move(engine));
    auto engine = std::make_unique<Engine>();
    engine->channels = channels;
    engine->sampleRate = sampleRate;
    engine->settings = makeSettings(channels, sampleRate);
    if (engine->settings)
        engine->synth.reset(new_fluid_synth(engine->settings.get()));
    if (!engine->synth || !engine->setChannelTypes()) {
        error = "The MIDI synthesizer could not be created.";
        return nullptr;
    }
    return std::make_unique<FluidRenderer>(std::move(engine));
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
