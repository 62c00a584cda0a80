#pragma once

#include <cstdint>
#include <string>

#include "core/engine/AudioFileReader.h"

// One spoken breath prompt from the user's sound library, held open for a breathwork
// segment and rewound each time a phase chooses it.
class CBreathPrompt {
public:
    static constexpr int kCount = 11;
    // The prompt's file name without extension, which is also the text it speaks.
    static const char* getName(int index);
    // The library-relative folder of the prompts, ending in "/".
    static const char* getLibraryFolder();

    // Tries the ".ogg", ".wav" and ".mp3" file of the prompt at the engine rate.
    bool open(int index, unsigned rate);
    bool readFrame(float frame[2]) { return reader_.readFrame(frame); }
    void rewind() { reader_.rewind(); }
    void close();

    bool isOpen() const { return open_; }
    std::int64_t getLength() const { return length_; }
    int getIndex() const { return index_; }
    const std::string& getPath() const { return path_; }

private:
    std::string path_;
    CAudioFileReader reader_;
    bool open_ = false;
    std::int64_t length_ = 0;
    int index_ = -1;
};
