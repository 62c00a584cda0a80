#include "fuzz/ModelFuzz.h"

#include <filesystem>
#include <stdlib.h>
#include <vector>

#include "core/model/Archive.h"
#include "core/model/OrvenDoc.h"
#include "core/model/PresetStore.h"
#include "core/model/Segments.h"
#include "platform/settings/SettingsStore.h"

namespace {

const std::vector<std::string> kCategories = {"Voice", "Music",      "Nature",        "Tone",
                                              "Noise", "Breathwork", "External Audio"};

// A folder of this run's own (made by mkdtemp, so no one else can have put anything there)
// for the settings file and as the empty preset folder; removed when the run ends.
class CScratch {
public:
    CScratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orven-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        platform::settings::useSettingsFile(folder_ / "settings.conf");
        std::filesystem::create_directory(folder_ / "no-presets");
    }
    ~CScratch() {
        std::error_code error;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, error);
    }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;
    std::string presetFolder() const { return (folder_ / "no-presets").string(); }

private:
    std::filesystem::path folder_;
};

const CScratch& scratch() {
    static const CScratch made;
    return made;
}

} // namespace

int fuzzModelInput(const std::uint8_t* data, std::size_t size,
                   const std::function<void(COrvenDoc&)>& accepted) {
    if (size == 0)
        return 0;
    scratch();
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        COrvenDoc doc;
        doc.startupDone = true;
        doc.OnNewDocument();
        CArchive in(std::move(bytes));
        in.context() = doc.getArchiveContext();
        try {
            doc.Serialize(in);
        } catch (const CSessionFileError&) {
            return 0;
        } catch (const CArchiveException&) {
            return 0;
        }
        // What was read must also be written.
        CArchive out;
        doc.Serialize(out);
        if (accepted)
            accepted(doc);
        return 0;
    }
    int category = (data[0] >> 1) % 7;
    CPresetStore store;
    // An empty folder: the input is the only preset.
    store.setFolder(scratch().presetFolder());
    store.init(kCategories);
    std::unique_ptr<CSegment> segment = CSegments::createSegment(category);
    if (segment)
        store.readPresetFrom(category, std::move(bytes), *segment);
    return 0;
}
