// The track headers widened by a drag of their edge on the real program: the time ruler
// draws its ticks and labels for the narrower strip at once, and nothing is zoomed.
#include "shell/tests/display/StudioDesk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace studiodesk;

namespace {

// Read from the screen at scale 1: the ruler's top line is at y 973 and its long ticks,
// every fifth, reach 4 pixels below it; the middle labels stand beside the long ticks from
// y 974, the labels at the strip's two ends 10 pixels lower.
constexpr int kRulerLongTickRow = 977;
constexpr int kRulerLabelTop = 974, kRulerEdgeLabelTop = 984;
const Screenshot::Rgb kRulerTickGrey{200, 200, 200};
// Below the ruler the scroll bar's left margin says the zoom.
constexpr Rect kRulerZoomText{0, 1001, 130, 20};

// The long tick columns right of the play cursor's marker, which covers the first one.
std::vector<int> rulerLongTicks(const Screenshot& shot, int stripLeft) {
    std::vector<int> columns;
    for (int x = stripLeft + 8; x < shot.area().width; ++x)
        if (shot.at(x, kRulerLongTickRow) == kRulerTickGrey)
            columns.push_back(x);
    return columns;
}

// Where the ruler puts the long ticks 5, 10, ..., 50 of its 50 for a strip.
std::vector<int> rulerTicksFor(int left, int right) {
    std::vector<int> columns;
    for (int tick = 5; tick <= 50; tick += 5)
        columns.push_back(left + static_cast<int>(tick * static_cast<double>(right - left) / 50) +
                          1);
    return columns;
}

// A tick's label of the 20-minute working session: two minutes a long tick.
std::string rulerMinutes(int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "00:%02d:00.00", minutes);
    return text;
}

struct RulerLabel {
    Rect where;
    std::string text;
};

// The labels of long ticks 5, 25 and 45, centred on them, and the one at the strip's right
// end; the play cursor's marker stands over the first label at the left end.
std::vector<RulerLabel> rulerLabels(const std::vector<int>& ticks, int right) {
    return {{{ticks[0] - 45, kRulerLabelTop, 90, 22}, rulerMinutes(2)},
            {{ticks[4] - 45, kRulerLabelTop, 90, 22}, rulerMinutes(10)},
            {{ticks[8] - 45, kRulerLabelTop, 90, 22}, rulerMinutes(18)},
            {{right - 90, kRulerEdgeLabelTop, 86, 15}, rulerMinutes(20)}};
}

void expectRulerLabels(const std::vector<RulerLabel>& labels, const std::string& when) {
    for (const RulerLabel& label : labels)
        EXPECT_EQ(desktop().waitForText(
                      label.where, [&](const std::string& text) { return text == label.text; }),
                  label.text)
            << when << " at x " << label.where.x;
}

} // namespace

TEST(HeaderRulerProgramTest, TheRulerFollowsHeadersWidenedByADragWithoutAZoom) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    Studio studio(testsupport::freshFolder("header-ruler-program"));
    ASSERT_TRUE(studio.open());
    ASSERT_TRUE(desktop().moveAway());
    const TrackRows before = studio.rows();
    ASSERT_GT(before.pitch, 0) << "the working session's rows";

    // The strip's right end is the last long tick's column; the first ticks start where the
    // rows' fill does.
    const std::vector<int> ticksBefore = rulerLongTicks(desktop().grab(), before.left);
    ASSERT_EQ(ticksBefore.size(), 10u);
    const int right = ticksBefore.back() - 1;
    EXPECT_EQ(ticksBefore, rulerTicksFor(before.left, right));
    expectRulerLabels(rulerLabels(ticksBefore, right), "before the drag");

    // The headers' right edge is the rows' left end: dragged 100 pixels along the first row.
    constexpr int kWider = 100;
    const int y = before.middle(0);
    ASSERT_TRUE(desktop().drag(
        {{before.left, y}, {before.left + kWider / 2, y}, {before.left + kWider, y}}));
    ASSERT_TRUE(desktop().moveAway());
    const TrackRows after = studio.rows();
    EXPECT_EQ(after.left, before.left + kWider) << "the headers are wider";
    EXPECT_EQ(after.left + after.width, before.left + before.width) << "the rows' right end";
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.pitch, before.pitch);

    // The ruler at once: its ticks over the narrower strip, the whole session still shown.
    const std::vector<int> wanted = rulerTicksFor(after.left, right);
    const Screenshot shot = desktop().grabWhen(
        [&](const Screenshot& s) { return rulerLongTicks(s, after.left) == wanted; });
    EXPECT_EQ(rulerLongTicks(shot, after.left), wanted);
    expectRulerLabels(rulerLabels(wanted, right), "after the drag");
    EXPECT_EQ(desktop().readText(kRulerZoomText), "Zoom 1.00");
    studio.quit();
}
