/*
 * Opens the track type dialog at a given display scale, clicks one point of its list or closes it,
 * and compares the index it reports. pick() does a whole run and returns plain numbers, so the
 * list's sizes, which can be read only while the window exists, remain available for the checks.
 */
#include "dialogs/DlgTrackType.h"

#include "DialogStage.h"
#include "ui/Theme.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <gtest/gtest.h>

using dialogtest::DialogStage;

namespace {

const std::vector<std::string> kNames = {"Voice", "Music",      "Nature",        "Tone",
                                         "Noise", "Breathwork", "External Audio"};

struct Picked {
    // The start values match no expected outcome; in particular -2 is kept apart from -1, which
    // the dialog reports for no choice.
    std::intptr_t result = -1;
    int chosen = -2;
    int rowHeight = 0;
    int listHeight = 0;
    int rows = 0;
};

// Runs the dialog and clicks the list at y (list client coordinates), or closes it.
Picked pick(double scale, int y, bool close = false) {
    uitest::ScopedDisplayScale displayScale(scale);
    DialogStage stage(scale);
    CDlgTrackType dialog;
    dialog.m_pParentWnd = &stage.owner;
    dialog.names = kNames;
    Picked picked;
    stage.host.whenIdle([&] {
        CUiCommands& list = dialog.list();
        CRect client;
        list.GetClientRect(&client);
        picked.rowHeight = list.getRowHeight();
        picked.listHeight = client.Height();
        picked.rows = list.getRowCount();
        if (close) {
            dialog.SendMessage(WM_CLOSE);
            return;
        }
        stage.clickAt(list, CPoint(client.Width() / 2, y));
    });
    picked.result = dialog.DoModal();
    picked.chosen = dialog.chosenIndex;
    return picked;
}

} // namespace

TEST(DlgTrackTypeTest, AClickOnARowPicksItsKindAndAnythingElseNone) {
    struct Case {
        const char* name;
        double scale;
        int y;
        bool close;
        int chosen;
    };
    // With rows of 38 pixels, y = 134 falls in row 3 (114 to 151) and y = 229 is the second pixel
    // line of row 6, which starts at 228. At scale 1.25 the rows end at 7 * 47 = 329, so y = 331
    // lies in the strip below them.
    const Case cases[] = {
        {"first row", 1.0, 10, false, 0},
        {"row of Tone", 1.0, 3 * 38 + 20, false, 3},
        {"last row", 1.0, 6 * 38 + 1, false, 6},
        {"below the last row at 1.25", 1.25, 331, false, -1},
        {"closed without a click", 1.0, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picked picked = pick(c.scale, c.y, c.close);
        EXPECT_EQ(picked.rows, 7);
        EXPECT_EQ(picked.chosen, c.chosen);
        // A click below the rows still ends with IDOK, so the result alone does not mean that a
        // type was chosen; the index must be checked for -1.
        EXPECT_EQ(picked.result, c.close ? IDCANCEL : IDOK);
        if (c.scale == 1.25) {
            // 164 dialog units: 333 pixels, seven rows of 47 leave four below the last.
            EXPECT_EQ(picked.listHeight, 333);
            EXPECT_EQ(picked.rowHeight, 47);
        } else {
            // Whole-pixel division: the rows share the height equally and any remainder stays
            // empty at the bottom.
            EXPECT_EQ(picked.rowHeight, picked.listHeight / 7);
        }
    }
}
