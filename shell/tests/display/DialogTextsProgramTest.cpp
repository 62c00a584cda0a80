// Dialog texts as the real program shows them at scale 1: each read back whole, last word
// included, inside its label's rectangle; and the fade dialog's guide lines drawn dotted.
#include "shell/tests/display/StudioDesk.h"

#include "dialogs/DlgFade.h"
#include "platform/window/DialogTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

using namespace studiodesk;

namespace {

// A label of a dialog: its rectangle in its template's dialog units and the text it shows,
// and the dialog's Cancel button there; the rectangles are those of the dialogs' templates.
struct DialogLabel {
    const char* title;
    CRect units;
    const char* text;
    TextLayout layout;
    CRect cancel;
};

const DialogLabel kGraphPointPrompt{"Graph Point", CRect(9, 9, 101, 20), "Enter graph point value",
                                    TextLayout::Line, CRect(97, 84, 144, 99)};
const DialogLabel kFadeLengthLabel{"Fade In", CRect(16, 143, 138, 157),
                                   "Fade/transition length (seconds)", TextLayout::Line,
                                   CRect(133, 190, 185, 205)};
const DialogLabel kSessionLengthExplanation{
    "Session Length", CRect(8, 51, 249, 131),
    "Click the time box above to change the session length. If the session contains "
    "segments and you change its length, the segments will maintain their relative position "
    "in the session. Click the Help button to learn more.",
    TextLayout::Block, CRect(102, 137, 154, 152)};

// Lines joined by one space each, as the text reads.
std::string oneLineOf(const std::string& text) {
    std::string joined = Studio::flat(text);
    joined.erase(std::unique(joined.begin(), joined.end(),
                             [](char a, char b) { return a == ' ' && b == ' '; }),
                 joined.end());
    return joined;
}

// The dialog of the label, opened by what a user does; its text read off the screen until
// it reads whole, then Cancel closes it.
void expectWholeLabel(const Studio& studio, const DialogLabel& label,
                      const std::function<bool()>& open,
                      const std::function<void(const Rect&)>& alsoCheck = {}) {
    SCOPED_TRACE(label.title);
    ASSERT_TRUE(open());
    const WindowId dialog = studio.window(label.title);
    ASSERT_NE(dialog, 0u) << studio.errors();
    ASSERT_TRUE(desktop().moveAway());
    const Rect place = desktop().geometry(dialog);
    const std::string shown = desktop().waitForText(
        onDialog(place, label.units),
        [&](const std::string& text) { return oneLineOf(text) == label.text; }, 6s, label.layout);
    EXPECT_EQ(oneLineOf(shown), label.text);
    if (alsoCheck)
        alsoCheck(place);
    ASSERT_TRUE(studio.click(middleOf(onDialog(place, label.cancel))));
    ASSERT_TRUE(desktop().windowGoes(dialog));
}

// The pixels along a line, as the line's colour ('#'), the tile's fill ('.') or anything
// else ('~'): another line crossing it, or a blend of the two.
std::string guidePixels(const Screenshot& shot, Point from, Point to) {
    constexpr int kGuideGrey = 200, kTileGrey = 80;
    std::string pixels;
    const int dx = to.x > from.x ? 1 : 0, dy = to.y > from.y ? 1 : 0;
    for (Point p = from; p.x < to.x || p.y < to.y; p.x += dx, p.y += dy)
        pixels += shot.grey(p.x, p.y, kGuideGrey)  ? '#'
                  : shot.grey(p.x, p.y, kTileGrey) ? '.'
                                                   : '~';
    return pixels;
}

// Dotted: dots and gaps of a pixel or two make up most of the line, never a solid run.
void expectDotted(const std::string& pixels) {
    SCOPED_TRACE(pixels);
    const std::ptrdiff_t third = static_cast<std::ptrdiff_t>(pixels.size()) / 3;
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), '#'), third);
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), '.'), third);
    EXPECT_EQ(pixels.find("###"), std::string::npos) << "a solid stretch";
    EXPECT_EQ(pixels.find("..."), std::string::npos) << "a gap longer than a dot";
}

// The first tile of the fade dialog, not the chosen one: its guide lines run through the
// middle of its inside, two pixels in from its frame, as the dialog paints them.
void expectDottedGuides(const Rect& dialog) {
    registerFadeDialogTemplate();
    const platform::window::DialogTemplate* fade =
        platform::window::findDialogTemplate(IDD_FADE_DIALOG);
    ASSERT_NE(fade, nullptr);
    const auto frame = std::find_if(fade->items.begin(), fade->items.end(), [](const auto& item) {
        return item.id == IDC_FADE_TILE_FRAME;
    });
    ASSERT_NE(frame, fade->items.end());
    const CRect framePixels = platform::window::dialogUnitsToPixels(
        CRect(frame->x, frame->y, frame->x + frame->cx, frame->y + frame->cy));
    CRect inner = CDlgFade::layoutTiles(framePixels, dialog.width)[0];
    inner.DeflateRect(2, 2);
    const CPoint middle = inner.CenterPoint();
    const Screenshot shot = desktop().grab();
    const Point origin{dialog.x, dialog.y};
    const auto at = [&](int x, int y) { return Point{origin.x + x, origin.y + y}; };
    expectDotted(guidePixels(shot, at(inner.left, middle.y), at(inner.right, middle.y)));
    expectDotted(guidePixels(shot, at(middle.x, inner.top), at(middle.x, inner.bottom)));
}

} // namespace

// The Graph Point prompt by E, the Session Length explanation from the Session menu and the
// fade length label by I on a drawn segment; each text whole inside its label.
TEST(DialogTextsProgramTest, TextsShowWholeInTheirDialogs) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    Studio studio(testsupport::freshFolder("dialog-texts-program"));
    ASSERT_TRUE(studio.open());

    ASSERT_NO_FATAL_FAILURE(expectWholeLabel(
        studio, kGraphPointPrompt, [&] { return desktop().keysTo(studio.main(), {"e"}); }));
    ASSERT_NO_FATAL_FAILURE(expectWholeLabel(studio, kSessionLengthExplanation, [&] {
        return studio.menu(kSessionButton, kSessionLengthRow);
    }));

    ASSERT_TRUE(studio.drawToneSegment());
    ASSERT_NO_FATAL_FAILURE(expectWholeLabel(
        studio, kFadeLengthLabel, [&] { return desktop().keysTo(studio.main(), {"i"}); },
        expectDottedGuides));

    // The drawn segment made the session modified: No to the save question.
    ASSERT_TRUE(desktop().closeWindow(studio.main()));
    const WindowId ask = studio.box();
    ASSERT_NE(ask, 0u) << "save the changes?";
    ASSERT_TRUE(desktop().answer(ask, {"Tab", "Return"}));
    EXPECT_EQ(studio.program().waitForExit(), 0) << studio.errors();
    EXPECT_TRUE(studio.program().clean()) << studio.errors();
}
