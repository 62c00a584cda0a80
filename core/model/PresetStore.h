#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/model/Archive.h"

class CSegment;

inline constexpr std::uint32_t kPresetFileMagic = 0x043438E1;

struct CSegmentPreset {
    std::string name;
};

// The user's segment presets: one file per preset in the "My Presets" folder, grouped into
// one category per segment kind. The empty name is the segment clipboard.
class CPresetStore {
public:
    void init(const std::vector<std::string>& categoryNames);
    void scanFolder();
    static bool parseFileTitle(const std::string& fileName, std::string& category,
                               std::string& name);

    std::string getFolder() const;
    // Tests keep their presets in a folder of their own.
    void setFolder(const std::string& folder) { folder_ = folder; }
    // Where the session length and sample rate come from while a preset is read.
    void setContextSource(std::function<CArchiveContext()> source) {
        contextSource_ = std::move(source);
    }
    std::string getPresetPath(int category, const std::string& name) const;
    void getNames(int category, std::vector<CSegmentPreset>& names) const;
    int findName(int category, const std::string& name) const;

    // replace false: a file already there is kept and the write refused.
    bool writePreset(int category, const std::string& name, CSegment& segment, bool replace = true);
    // Never over a file that is there already, listed or not.
    bool addPreset(int category, const std::string& name, CSegment& segment);
    // A file of that name is in the folder (a case-insensitive file system also finds one
    // whose name differs only in case).
    bool presetFileExists(int category, const std::string& name) const;
    bool updatePreset(int category, const std::string& name, CSegment& segment);
    bool readPreset(int category, const std::string& name, CSegment& segment);
    // The same from the bytes of a preset file.
    bool readPresetFrom(int category, std::vector<std::uint8_t> bytes, CSegment& segment);
    bool removePreset(int category, const std::string& name);
    bool renamePreset(int category, const std::string& oldName, const std::string& newName);

    // The segment clipboard: the preset of the segment's kind with the empty name.
    bool writeClipboard(CSegment& segment);
    bool readClipboard(CSegment& segment);

    // Why the last operation failed, for the caller's message.
    const std::string& getLastError() const { return lastError_; }

private:
    bool isCategory(int category) const;
    bool fail(const std::string& text);

    std::vector<std::string> categories_;
    std::vector<std::vector<CSegmentPreset>> lists_;
    std::string folder_;
    std::function<CArchiveContext()> contextSource_;
    std::string lastError_;
};

// A preset name becomes part of a file name: "/" and control characters are refused.
bool isValidPresetName(const std::string& name);
