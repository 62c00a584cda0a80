/*
 * Drives CPresetStore against a real folder and compares its list of names with the files on disk
 * after an edit. The list is filled by init and scanFolder, while a preset lives in a file titled
 * "[Category] Name.orvp"; the same title without a name is the category's clipboard. readPreset
 * and presetFileExists go to the file itself, so a file written by hand after the scan can be read
 * without being listed. Refused operations have to leave the folder, the list and the target
 * segment as they were.
 */
#include "core/model/PresetStore.h"

#include <gtest/gtest.h>

#include "NonFiles.h"
#include "TestSupport.h"
#include "core/model/AtomicFile.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A category's number is its place in this list: 0 is Voice, 3 Tone and 6 External Audio, the
// numbers the tests pass.
const std::vector<std::string> kCategories = {"Voice", "Music",      "Nature",        "Tone",
                                              "Noise", "Breathwork", "External Audio"};

// The "My Presets" folder does not exist yet when init scans it. Tests that write files by hand
// must create it first; addPreset creates it on its own.
struct CStoreFixture {
    explicit CStoreFixture(const std::string& name) : folder(freshFolder(name) / "My Presets") {
        store.setFolder(folder.string());
        store.init(kCategories);
    }
    std::vector<std::string> names(int category) const {
        std::vector<CSegmentPreset> presets;
        store.getNames(category, presets);
        std::vector<std::string> out;
        for (const auto& preset : presets)
            out.push_back(preset.name);
        return out;
    }
    fs::path folder;
    CPresetStore store;
};

// The carrier marks the segment: after a read it tells whether the target holds the stored data or
// still its own.
std::unique_ptr<CSegment> tone(double carrier) {
    auto segment = CSegments::createSegment(TypeTrack::Tone);
    dynamic_cast<CSegmentTone&>(*segment).carrier.setValue(carrier);
    return segment;
}

double carrierOf(const CSegment& segment) {
    return dynamic_cast<const CSegmentTone&>(segment).carrier.getValue();
}

} // namespace

TEST(PresetStore, FileTitles) {
    struct Case {
        const char* file;
        bool ok;
        const char* category;
        const char* name;
    };
    // The extension matches in either case, while a title needs both brackets and a name after
    // them.
    const Case cases[] = {
        {"[Voice] Calm.orvp", true, "Voice", "Calm"},
        {"[Voice] Calm.ORVP", true, "Voice", "Calm"},
        {"[External Audio] Deep sea.orvp", true, "External Audio", "Deep sea"},
        {"[Voice].orvp", false, "", ""}, // the clipboard file
        {"Voice] Calm.orvp", false, "", ""},
        {"[Voice Calm.orvp", false, "", ""},
        {"[Voice] Calm.orv", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string category, name;
        EXPECT_EQ(CPresetStore::parseFileTitle(c.file, category, name), c.ok) << c.file;
        if (c.ok) {
            EXPECT_EQ(category, c.category);
            EXPECT_EQ(name, c.name);
        }
    }
}

TEST(PresetStore, ScanListsOnlyNamedPresetsOfKnownCategories) {
    CStoreFixture f("scan");
    fs::create_directories(f.folder);
    // The category in brackets is case-sensitive, unlike the extension: "[voice] Lower.orvp" is
    // left out and "[Voice] Up.ORVP" is listed.
    for (const char* file : {"[Voice] Calm.orvp", "[voice] Lower.orvp", "[Voice] Up.ORVP",
                             "[Voice].orvp", "[Other] X.orvp", "notes.txt"})
        std::ofstream(f.folder / file).put('x');
    // Scans again, as init ran before these files were there. A directory listing has no specified
    // order, so the sorted names must come from the store.
    f.store.scanFolder();
    EXPECT_EQ(f.names(0), (std::vector<std::string>{"Calm", "Up"}));
}

TEST(PresetStore, AddUpdateRenameRemoveAndApply) {
    CStoreFixture f("edit");
    auto source = tone(432);
    // Position and text are set on the source so that the read below can tell what a preset hands
    // over: the text, but not start and end.
    source->start = 0.1;
    source->end = 0.2;
    source->secondText = "preset text";
    ASSERT_TRUE(f.store.addPreset(3, "Calm", *source)) << f.store.getLastError();
    EXPECT_TRUE(fs::exists(f.folder / "[Tone] Calm.orvp")); // the folder was made
    EXPECT_EQ(f.store.findName(3, "Calm"), 0);

    auto target = tone(100);
    target->start = 0.6;
    target->end = 0.7;
    ASSERT_TRUE(f.store.readPreset(3, "Calm", *target));
    EXPECT_EQ(carrierOf(*target), 432);
    EXPECT_EQ(target->start, 0.6); // applying moves nothing
    EXPECT_EQ(target->end, 0.7);
    EXPECT_EQ(target->secondText, "preset text");

    // The carrier of 500 is checked after the rename below, which shows that the rename moved the
    // updated file.
    auto changed = tone(500);
    EXPECT_TRUE(f.store.updatePreset(3, "Calm", *changed));
    EXPECT_FALSE(f.store.updatePreset(3, "Unknown", *changed));
    ASSERT_TRUE(f.store.addPreset(3, "Other", *changed));

    EXPECT_TRUE(f.store.renamePreset(3, "Calm", "Deep"));
    EXPECT_EQ(f.names(3), (std::vector<std::string>{"Deep", "Other"}));
    EXPECT_FALSE(fs::exists(f.folder / "[Tone] Calm.orvp"));
    ASSERT_TRUE(f.store.readPreset(3, "Deep", *target));
    EXPECT_EQ(carrierOf(*target), 500);
    // Never over another preset's file.
    EXPECT_FALSE(f.store.renamePreset(3, "Deep", "Other"));
    EXPECT_EQ(f.names(3), (std::vector<std::string>{"Deep", "Other"}));
    EXPECT_TRUE(fs::exists(f.folder / "[Tone] Deep.orvp"));
    EXPECT_FALSE(f.store.renamePreset(3, "Missing", "X"));

    EXPECT_TRUE(f.store.removePreset(3, "Deep"));
    EXPECT_FALSE(fs::exists(f.folder / "[Tone] Deep.orvp"));
    EXPECT_FALSE(f.store.removePreset(3, "Deep"));
    EXPECT_EQ(f.names(3), (std::vector<std::string>{"Other"}));

    // A second store knows nothing of the edits above, so its list shows what is really on disk.
    CPresetStore again;
    again.setFolder(f.folder.string());
    again.init(kCategories);
    std::vector<CSegmentPreset> listed;
    again.getNames(3, listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Other");
}

TEST(PresetStore, AddKeepsAFileThatIsThereAndNamesKeepTheirCase) {
    CStoreFixture f("add");
    auto first = tone(432);
    ASSERT_TRUE(f.store.addPreset(3, "Calm", *first)) << f.store.getLastError();
    auto second = tone(300);
    // Needs a file system that tells case apart; otherwise the file of "Calm" would be in the way
    // and the add would be refused.
    ASSERT_TRUE(f.store.addPreset(3, "calm", *second)) << f.store.getLastError();
    EXPECT_EQ(f.names(3), (std::vector<std::string>{"Calm", "calm"}));

    // A file put into the folder after the scan is not listed, and not overwritten.
    const fs::path unlisted = f.folder / "[Tone] Later.orvp";
    std::ofstream(unlisted) << "kept";
    // Asks the disk, not the list, which does not hold this name.
    EXPECT_TRUE(f.store.presetFileExists(3, "Later"));
    EXPECT_FALSE(f.store.addPreset(3, "Later", *second));
    EXPECT_NE(f.store.getLastError().find("File exists"), std::string::npos);
    std::ifstream in(unlisted);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    EXPECT_EQ(f.names(3), (std::vector<std::string>{"Calm", "calm"}));
    EXPECT_FALSE(f.store.presetFileExists(3, "Missing"));
}

TEST(PresetStore, UnsafeNamesAreRefused) {
    CStoreFixture f("names");
    auto segment = tone(300);
    for (const char* name : {"../escape", "a/b", "line\nbreak", "tab\t"}) {
        EXPECT_FALSE(f.store.addPreset(3, name, *segment)) << name;
        EXPECT_FALSE(f.store.getLastError().empty());
    }
    ASSERT_TRUE(f.store.addPreset(3, "Good", *segment));
    EXPECT_FALSE(f.store.renamePreset(3, "Good", "bad/name"));
    EXPECT_EQ(f.store.findName(3, "Good"), 0);
    // A single entry means that the refused calls left neither a preset nor a temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(f.folder.parent_path() / "escape.orvp"));
}

TEST(PresetStore, DamagedForeignAndNewerPresetsLeaveTheSegmentAlone) {
    CStoreFixture f("damaged");
    auto source = tone(432);
    ASSERT_TRUE(f.store.addPreset(3, "Calm", *source));
    std::vector<std::uint8_t> good;
    std::string error;
    std::string path = f.store.getPresetPath(3, "Calm");
    ASSERT_TRUE(readFileBytes(path, good, error));

    auto target = tone(100);
    // Tries every proper prefix of the valid file, from empty to one byte short. The target must
    // not change before the whole file has proved readable.
    for (std::size_t size = 0; size < good.size(); ++size) {
        ASSERT_TRUE(writeFileAtomically(
            path, std::vector<std::uint8_t>(good.begin(), good.begin() + size), error));
        ASSERT_FALSE(f.store.readPreset(3, "Calm", *target)) << size;
        ASSERT_EQ(carrierOf(*target), 100) << size;
    }
    std::vector<std::uint8_t> newer = good;
    // The version follows the four leading bytes, low byte first: 7009 is 0x1B61, so byte 4 holds
    // 0x61, and 0x62 makes it 7010.
    newer[4] = 0x62; // version 7010
    ASSERT_EQ(good[4], 0x61);
    ASSERT_TRUE(writeFileAtomically(path, newer, error));
    EXPECT_FALSE(f.store.readPreset(3, "Calm", *target));
    EXPECT_EQ(carrierOf(*target), 100);

    // Tone into Noise: another category.
    ASSERT_TRUE(f.store.writeClipboard(*source));
    EXPECT_TRUE(fs::exists(f.folder / "[Tone].orvp"));
    auto noise = CSegments::createSegment(TypeTrack::Noise);
    EXPECT_FALSE(f.store.readClipboard(*noise));
    EXPECT_FALSE(f.store.readPreset(3, "", *noise));
    auto pasted = tone(1);
    pasted->start = 0.3;
    EXPECT_TRUE(f.store.readClipboard(*pasted));
    EXPECT_EQ(carrierOf(*pasted), 432);
    EXPECT_EQ(pasted->start, 0.3);
    f.store.scanFolder();
    EXPECT_EQ(f.names(3), (std::vector<std::string>{"Calm"})); // the clipboard is never listed
}

TEST(PresetStore, APresetOrClipboardThatIsNoRegularFileIsRefusedAtOnce) {
    CStoreFixture f("non-files");
    CNonFiles things(f.folder.parent_path() / "things", kMaxPresetFileBytes);
    fs::create_directories(f.folder);
    for (const char* name : {"", "Calm"}) {
        const fs::path place = f.store.getPresetPath(3, name);
        // Ten things take the place in turn: FIFO, folder, socket and oversized file both directly
        // and behind a link, the two devices behind a link only. An ASSERT that fails in the
        // lambda ends that one call, and the next thing is still tried.
        things.forEach(place, [&](const std::string& kind) {
            SCOPED_TRACE(kind + " as " + place.filename().string());
            auto target = tone(100);
            // Starts as true, so the check below passes only if the reader really returned false.
            bool read = true;
            ASSERT_TRUE(things.endsInTime([&] {
                read =
                    *name ? f.store.readPreset(3, name, *target) : f.store.readClipboard(*target);
            }));
            EXPECT_FALSE(read);
            EXPECT_NE(f.store.getLastError().find("\"" + place.string() + "\""), std::string::npos)
                << f.store.getLastError();
            EXPECT_EQ(carrierOf(*target), 100);
        });
    }
}

TEST(PresetStore, OlderPresetLayoutsAreRead) {
    CStoreFixture f("older");
    fs::create_directories(f.folder);
    CBytes b;
    // The header is a leading number, the version and the category's name; the segment's common
    // part and the part of kind 6 follow, both laid out as in 6030.
    b.i32(0x043438E1).i32(6030).text("External Audio");
    segmentBase(b, 6030);
    kindPart(b, 6, 6030);
    std::string error;
    ASSERT_TRUE(
        writeFileAtomically((f.folder / "[External Audio] Old.orvp").string(), b.data, error));
    auto target = CSegments::createSegment(TypeTrack::ExternalAudio);
    ASSERT_TRUE(f.store.readPreset(6, "Old", *target)) << f.store.getLastError();
    auto& ext = dynamic_cast<CSegmentMusicExt&>(*target);
    EXPECT_EQ(ext.path, "ext.mp3");
    EXPECT_EQ(ext.playMode, 1);
    EXPECT_EQ(ext.script, "");
    // Version 6030 stores no filters, so this is the default and not something read.
    EXPECT_EQ(ext.effects.lowFilter.getValue(), 0);
    EXPECT_EQ(ext.volume.getValue(), 70);
}
