#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/engine/SoundClip.h"

// One spoken breath prompt from the user's sound library, held in memory for a breathwork
// segment and played from its start each time a phase chooses it.
class CBreathPrompt {
public:
    static constexpr int kCount = 11;
    // The prompt's file name without extension, which is also the text it speaks.
    static const char* getName(int index);
    // The library-relative folder of the prompts, ending in "/".
    static const char* getLibraryFolder();

    // Tries the ".ogg", ".wav" and ".mp3" file of the prompt at the engine rate.
    bool open(int index, unsigned rate);
    // Silence after its end.
    void readFrame(float frame[2]) {
        if (clip_ && position_ < clip_->frames()) {
            const float* source = clip_->frame(position_++);
            frame[0] = source[0];
            frame[1] = source[1];
            return;
        }
        frame[0] = frame[1] = 0.0f;
    }
    void rewind() { position_ = 0; }
    void close();

    bool isOpen() const { return open_; }
    std::int64_t getLength() const { return length_; }
    int getIndex() const { return index_; }
    const std::string& getPath() const { return path_; }

private:
    std::string path_;
    std::shared_ptr<const CSoundClip> clip_;
    std::size_t position_ = 0;
    bool open_ = false;
    std::int64_t length_ = 0;
    int index_ = -1;
};
