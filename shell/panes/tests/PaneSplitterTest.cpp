#include "shell/panes/PaneSplitter.h"

#include "platform/window/Cursor.h"
#include "shell/panes/tests/PaneStage.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace {

using panetest::PaneStage;

TEST(PaneSplitter, DragsReportToTheViewUntilTheReleaseEvenOutsideTheBar) {
    PaneStage<CPaneSplitterProperties> stage(5, 400);
    const CPoint bar = PaneStage<CPaneSplitterProperties>::at(2, 200);
    // Moving over the bar without the button reports nothing.
    stage.host.moveTo(bar);
    EXPECT_EQ(stage.view.count(UWM_SPLITTER_PROPERTIES_DRAG), 0);
    stage.host.press();
    EXPECT_TRUE(stage.pane.isDragging());
    // The bar is 5 pixels wide, so both moves end far outside it and reach it only through the
    // mouse capture. Each one has to report once.
    stage.host.moveTo({bar.x - 300, bar.y});
    stage.host.moveTo({bar.x - 600, bar.y + 50});
    EXPECT_EQ(stage.view.count(UWM_SPLITTER_PROPERTIES_DRAG), 2);
    // Released far from the bar: the capture still brings the release here.
    stage.host.release();
    EXPECT_FALSE(stage.pane.isDragging());
    stage.host.moveTo({bar.x - 100, bar.y});
    stage.host.moveTo(bar);
    EXPECT_EQ(stage.view.count(UWM_SPLITTER_PROPERTIES_DRAG), 2);
    EXPECT_EQ(stage.view.count(UWM_SPLITTER_GRAPH_DRAG), 0);
}

TEST(PaneSplitter, EachBarHasItsMessageCursorAndLook) {
    struct Case {
        bool vertical;
        UINT message;
        int cursor;
    };
    for (const Case& c : {Case{true, UWM_SPLITTER_PROPERTIES_DRAG, IDC_SIZEWE},
                          Case{false, UWM_SPLITTER_GRAPH_DRAG, IDC_SIZENS}}) {
        const int width = c.vertical ? 5 : 300;
        const int height = c.vertical ? 300 : 5;
        // Generic because the two bars give two different stage types; the same checks run on
        // both.
        auto check = [&](auto& stage) {
            stage.host.moveTo(stage.at(width / 2, height / 2));
            const auto* info = platform::window::cursorInfo(stage.host.cursorOf(stage.view.m_hWnd));
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->standard, c.cursor);
            stage.host.press();
            // From the middle of 5 pixels, 2 + 3 = 5 is just past the last one, so this drag too
            // leaves the bar.
            stage.host.moveTo(stage.at(width / 2 + 3, height / 2 + 3));
            stage.host.release();
            EXPECT_EQ(stage.view.count(c.message), 1);
            // Orange with a one-pixel grey 40 border along both long edges.
            const CColor accent = kUiAccentColor;
            // Runs across the thin side: pixels 0 and 4 are the border, 1 to 3 the accent colour.
            for (int i = 0; i < 5; ++i) {
                const CColor at = c.vertical ? stage.pixel(i, 150) : stage.pixel(150, i);
                EXPECT_EQ(at, i == 0 || i == 4 ? CColor(40) : accent) << i;
            }
            // The short ends are not bordered.
            EXPECT_EQ(c.vertical ? stage.pixel(2, 0) : stage.pixel(0, 2), accent);
        };
        if (c.vertical) {
            PaneStage<CPaneSplitterProperties> stage(width, height);
            check(stage);
        } else {
            PaneStage<CPaneSplitterGraph> stage(width, height);
            check(stage);
        }
    }
}

} // namespace
