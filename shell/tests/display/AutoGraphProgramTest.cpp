// The Auto-Graph dialog of a segment's Volume row on the real program: closed, its
// change-rate list is a field as tall as the curve pane's drop list, with OK and Help whole
// below it; a rate picked from the opened list shows when the dialog opens again and is
// saved with the session.
#include "shell/tests/display/StudioDesk.h"

#include "core/model/Segments.h"
#include "core/model/SmartProperty.h"
#include "core/model/TrackTypes.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace studiodesk;

namespace {

// Read from the screen at scale 1 with a segment selected: the header panel's Volume row
// has its mode button at the right end and, in a graph mode, a wide button in its middle.
constexpr Point kVolumeModeButton{1896, 231}, kVolumeGraphButton{1768, 231};
constexpr Rect kVolumeGraphButtonText{1680, 221, 180, 20};
// The mode menu opens at the pointer, pushed left of the screen's edge: rows of 35 pixels
// from its top, Set Auto-Graph the third.
constexpr Point kSetAutoGraphRow{1850, kVolumeModeButton.y + 17 + 2 * 35};
// The curve pane's drop list, left on its toolbar (read from the screen).
constexpr int kCurveListColumn = 110, kCurveListFrom = 700, kCurveListTo = 760;

// In the dialog's client, from its template: the rate list's top and right end (where the
// limit rows end; as high as the open list), OK and Help.
const CRect kRateListUnits{86, 69, 252, 149};
const CRect kAutoGraphOkUnits{148, 92, 198, 106}, kAutoGraphHelpUnits{202, 92, 252, 106};
// Read from the screen: the list's left edge, moved to the limit rows' value column.
constexpr int kRateListLeft = 129;
// The open list's rows below the field; the field's text starts 10 pixels in.
constexpr int kRateRowPixels = 24, kRateTextInset = 10;
constexpr int kSlowestRate = 6;

const Screenshot::Rgb kDropListFrame{kUiFrameGrey.red, kUiFrameGrey.green, kUiFrameGrey.blue};

// The rows down a column that carry a drop list's frame.
std::vector<int> dropListFrameRows(const Screenshot& shot, int x, int from, int to) {
    std::vector<int> rows;
    for (int y = from; y <= to; ++y)
        if (shot.at(x, y) == kDropListFrame)
            rows.push_back(y);
    return rows;
}

struct AutoGraphDialog {
    WindowId id = 0;
    Rect place;

    Rect pixels(const CRect& units) const { return onDialog(place, units); }
    int listTop() const { return pixels(kRateListUnits).y; }
    int listLeft() const { return place.x + kRateListLeft; }
    int listRight() const { return pixels(kRateListUnits).right(); }
    // The text of the closed field, or of a row of the open list, from its top.
    Rect itemText(int top, int height) const {
        return {listLeft() + kRateTextInset - 2, top + 1, listRight() - listLeft() - 40,
                height - 2};
    }
};

// The dialog opened by clicks, once it has the keyboard, the pointer away from it.
testing::AssertionResult openAutoGraph(const Studio& studio, const std::vector<Point>& clicks,
                                       AutoGraphDialog& dialog) {
    for (const Point& at : clicks)
        if (!studio.click(at) || !Studio::sleep(300ms))
            return testing::AssertionFailure() << "no click";
    dialog.id = studio.window("Auto-Graph");
    if (dialog.id == 0 || !desktop().waitForFocus(dialog.id))
        return testing::AssertionFailure() << "no Auto-Graph dialog\n" << studio.errors();
    dialog.place = desktop().geometry(dialog.id);
    desktop().moveAway();
    return testing::AssertionSuccess();
}

// What OCR reads there once it reads the text wanted, or at the time limit.
std::string readUntil(const Rect& area, const std::string& wanted) {
    return desktop().waitForText(area, [&](const std::string& text) { return text == wanted; });
}

// A click held as long as a hand holds it, not xdotool's press and release at once: the
// list opens on the press and takes the item under the release.
bool heldClick(Point at) {
    return desktop().press(at.x, at.y) && Studio::sleep(100ms) && desktop().release() &&
           Studio::sleep(200ms);
}

} // namespace

TEST(AutoGraphProgramTest, TheClosedRateListLeavesOkAndHelpShownAndAPickedRateIsKept) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    Studio studio(testsupport::freshFolder("auto-graph-program"));
    ASSERT_TRUE(studio.open());
    ASSERT_TRUE(studio.drawToneSegment());
    ASSERT_TRUE(desktop().moveAway());
    const Screenshot main = desktop().grab();
    const std::vector<int> curveList =
        dropListFrameRows(main, kCurveListColumn, kCurveListFrom, kCurveListTo);
    ASSERT_EQ(curveList.size(), 2u) << "the curve pane's drop list: its top and bottom";
    const int dropListHeight = curveList[1] - curveList[0] + 1;

    // V on the Volume row, then Set Auto-Graph.
    AutoGraphDialog dialog;
    ASSERT_TRUE(openAutoGraph(studio, {kVolumeModeButton, kSetAutoGraphRow}, dialog));

    // Down a column just inside the list's left edge, from its top to the dialog's bottom:
    // the field's frame at its top and bottom, as tall as the other drop list.
    const int column = dialog.listLeft() + 3;
    const auto closedField = [&](const Screenshot& s) {
        return dropListFrameRows(s, column, dialog.listTop() - 2, dialog.place.bottom() - 1);
    };
    const std::vector<int> field = closedField(
        desktop().grabWhen([&](const Screenshot& s) { return closedField(s).size() == 2; }));
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(field.front(), dialog.listTop());
    EXPECT_EQ(field.size(), 2u) << "the field ends inside the dialog";
    EXPECT_EQ(field.back() - field.front() + 1, dropListHeight);
    const Rect fieldText = dialog.itemText(dialog.listTop(), dropListHeight);
    EXPECT_EQ(readUntil(fieldText, "Moderate change rate"), "Moderate change rate");
    const Rect ok = dialog.pixels(kAutoGraphOkUnits);
    for (const auto& [button, name] :
         {std::pair{ok, "OK"}, std::pair{dialog.pixels(kAutoGraphHelpUnits), "Help"}})
        EXPECT_EQ(readUntil(button, name), name);

    // Opened, the list shows the seven rates below the field; the slowest is picked.
    const Rect slowest = dialog.itemText(
        dialog.listTop() + dropListHeight + kSlowestRate * kRateRowPixels, kRateRowPixels + 1);
    ASSERT_TRUE(heldClick(middleOf(fieldText)));
    EXPECT_EQ(readUntil(slowest, "Slowest change rate"), "Slowest change rate");
    ASSERT_TRUE(heldClick(middleOf(slowest)));
    ASSERT_TRUE(desktop().moveAway());
    EXPECT_EQ(readUntil(fieldText, "Slowest change rate"), "Slowest change rate");
    ASSERT_TRUE(studio.click(middleOf(ok)));
    ASSERT_TRUE(desktop().windowGoes(dialog.id));

    // The row is in Auto-Graph mode; its button opens the dialog again with the rate picked.
    ASSERT_TRUE(desktop().moveAway());
    EXPECT_EQ(readUntil(kVolumeGraphButtonText, "Edit Auto-Graph"), "Edit Auto-Graph");
    AutoGraphDialog again;
    ASSERT_TRUE(openAutoGraph(studio, {kVolumeGraphButton}, again));
    const Rect againField = again.itemText(again.listTop(), dropListHeight);
    EXPECT_EQ(readUntil(againField, "Slowest change rate"), "Slowest change rate");
    // A click whose release comes at once, as a tap's does, opens the list all the same and
    // picks nothing; Escape closes it.
    ASSERT_TRUE(studio.click(middleOf(againField)));
    EXPECT_EQ(
        readUntil(again.itemText(again.listTop() + dropListHeight + kSlowestRate * kRateRowPixels,
                                 kRateRowPixels + 1),
                  "Slowest change rate"),
        "Slowest change rate")
        << "the list open";
    ASSERT_TRUE(desktop().keys({"Escape"}) && desktop().moveAway());
    EXPECT_EQ(readUntil(againField, "Slowest change rate"), "Slowest change rate");
    ASSERT_TRUE(desktop().answer(again.id, {"Escape"}));

    // Saved, the segment's volume walks at the slowest rate.
    const fs::path saved = studio.folder() / "walk.orv";
    ASSERT_TRUE(studio.save(saved)) << studio.errors();
    const std::unique_ptr<COrvenDoc> doc = readSession(saved);
    ASSERT_TRUE(doc);
    const CSegments& tone = doc->tracks.getTrack(TypeTrack::Tone).segments;
    ASSERT_EQ(tone.getCount(), 1);
    EXPECT_EQ(tone.getSegment(0)->volume.getMode(), TypePropertyMode::AutoGraph);
    EXPECT_EQ(tone.getSegment(0)->volume.autoGraph().rate, kSlowestRate);
    studio.quit();
}
