// A music segment drawn on the real program while the soundfont is missing: the message
// box that the music panel shows ends the drag, so that after it closes the pointer moves
// nothing, and the saved session has the segment where it was drawn.
#include "shell/tests/display/StudioDesk.h"

#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"

#include <gtest/gtest.h>

using namespace studiodesk;

namespace {

// The program's data with every folder of the installed one but its soundfonts.
fs::path dataWithoutSoundfont(const fs::path& folder) {
    const fs::path installed = std::getenv("ORVEN_DATA_DIR");
    const fs::path data = folder / "installed";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(installed))
        if (entry.path().filename() != "Soundfonts")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    return data;
}

} // namespace

TEST(DragCancelProgramTest, MessageBoxDuringADrawEndsTheDrag) {
    if (!std::getenv("DISPLAY") || !std::getenv("ORVEN_DATA_DIR"))
        GTEST_SKIP() << "needs the X server and the data folder of test.sh";
    const fs::path folder = testsupport::freshFolder("drag-cancel-program");
    ProgramSetup setup;
    setup.environment = {"ORVEN_DATA_DIR=" + dataWithoutSoundfont(folder).string()};
    Studio studio(folder, setup);
    ASSERT_TRUE(studio.open());
    const TrackRows rows = studio.rows();
    ASSERT_GT(rows.width, 1000);
    const int y = rows.middle(TypeTrack::Music);

    // The press makes the segment; the music panel then says the soundfont is missing.
    constexpr int kFrom = 600, kAway = 150;
    ASSERT_TRUE(desktop().moveTo(kFrom, y));
    ASSERT_TRUE(desktop().press(kFrom, y));
    const WindowId box = studio.box();
    ASSERT_NE(box, 0u) << studio.errors();
    EXPECT_NE(Studio::flat(studio.boxText(box, "soundfont")).find("soundfont"), std::string::npos);
    ASSERT_TRUE(desktop().release());
    ASSERT_TRUE(desktop().answer(box, {"Return"}));
    EXPECT_EQ(studio.box(1s), 0u);

    // With no button held the pointer goes 150 pixels on along the row.
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(desktop().moveTo(kFrom + step * kAway / 5, y));
        ASSERT_TRUE(Studio::sleep(60ms));
    }
    ASSERT_TRUE(Studio::sleep(300ms));

    const fs::path saved = folder / "drawn.orv";
    ASSERT_TRUE(studio.save(saved));
    const std::unique_ptr<COrvenDoc> doc = readSession(saved);
    ASSERT_TRUE(doc);
    const CSegments& segments = doc->tracks.getTrack(TypeTrack::Music).segments;
    ASSERT_EQ(segments.getCount(), 1);
    // A new segment spans 6 pixels either side of the press.
    const double pixel = 1.0 / rows.width;
    EXPECT_NEAR(segments.getSegment(0)->start, rows.fraction(kFrom) - 6 * pixel, pixel);
    EXPECT_NEAR(segments.getSegment(0)->end, rows.fraction(kFrom) + 6 * pixel, pixel);
    studio.quit();
}
