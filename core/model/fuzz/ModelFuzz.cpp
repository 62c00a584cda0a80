#include "fuzz/ModelFuzz.h"

#include <filesystem>
#include <unistd.h>
#include <vector>

#include "core/model/Archive.h"
#include "core/model/OrvenDoc.h"
#include "core/model/PresetStore.h"
#include "core/model/Segments.h"
#include "platform/settings/SettingsStore.h"

namespace {

const std::vector<std::string> kCategories = {"Voice", "Music",      "Nature",        "Tone",
                                              "Noise", "Breathwork", "External Audio"};

void useScratchSettings() {
    static const bool done = [] {
        auto file = std::filesystem::temp_directory_path() /
                    ("orven-fuzz-" + std::to_string(::getpid()) + ".conf");
        platform::settings::useSettingsFile(file);
        return true;
    }();
    (void)done;
}

} // namespace

int fuzzModelInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    useScratchSettings();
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
        return 0;
    }
    int category = (data[0] >> 1) % 7;
    CPresetStore store;
    // No folder to scan: the input is the only preset.
    store.setFolder((std::filesystem::temp_directory_path() / "orven-fuzz-no-presets").string());
    store.init(kCategories);
    std::unique_ptr<CSegment> segment = CSegments::createSegment(category);
    if (segment)
        store.readPresetFrom(category, std::move(bytes), *segment);
    return 0;
}
