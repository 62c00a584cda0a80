#include "fuzz/ModelFuzz.h"

#include <filesystem>
#include <stdlib.h>
#include <vector>

#include "core/base/TempFolder.h"
#include "core/model/Archive.h"
#include "core/model/OrvenDoc.h"
#include "core/model/PresetStore.h"
#include "core/model/Segments.h"
#include "platform/settings/SettingsStore.h"

namespace {

const std::vector<std::string> kCategories = {"Voice", "Music",      "Nature",        "Tone",
                                              "Noise", "Breathwork", "External Audio"};

// A folder of this run's own for the settings file and as the empty preset folder.
class CScratch {
public:
    CScratch() : folder_("orven-fuzz-") {
        platform::settings::useSettingsFile(folder_.path() / "settings.conf");
        std::filesystem::create_directory(folder_.path() / "no-presets");
    }
    std::string presetFolder() const { return (folder_.path() / "no-presets").string(); }

private:
    CTempFolder folder_;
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
