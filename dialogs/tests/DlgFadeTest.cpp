#include "dialogs/DlgFade.h"

#include "DialogStage.h"
#include "HelpViewStage.h"
#include "core/base/FadeCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using dialogtest::DialogStage;

namespace {

int brightness(DialogStage& stage, const CWnd& dialog, int x, int y) {
    const COLORREF c = stage.host.pixel(dialog.m_hWnd, x, y);
    return std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
}

CColor colourAt(DialogStage& stage, const CWnd& dialog, int x, int y) {
    return CColor::fromColorRef(stage.host.pixel(dialog.m_hWnd, x, y));
}

void moveOver(DialogStage& stage, const CWnd& dialog, CPoint client) {
    stage.host.moveTo(DialogStage::screenOf(dialog, client));
}

} // namespace

// Frame 1226 is (8, 8, 63 x 44) units in a client 298 units wide: at scale 1 that is 12 px
// from the left, 95 x 72 px in 447 px, so the rows start at (447 + 12 - 4 x 107) / 2 = 15;
// at 1.5 the frame is 18 px in, 142 x 107 in 671, giving (671 + 18 - 4 x 160) / 2 = 24.
// The second row lies twice the frame's left edge below the first.
TEST(DlgFadeTest, TilesFollowTheHiddenFrameAtEachScale) {
    struct Case {
        double scale;
        CRect first, fourth, fifth, last;
        int gap; // the frame's left edge
    };
    const Case cases[] = {
        {1.0, CRect(15, 15, 110, 87), CRect(336, 15, 431, 87), CRect(15, 111, 110, 183),
         CRect(336, 111, 431, 183), 12},
        {1.5, CRect(24, 24, 166, 131), CRect(504, 24, 646, 131), CRect(24, 167, 166, 274),
         CRect(504, 167, 646, 274), 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        DialogStage stage(c.scale);
        CDlgFade dialog;
        dialog.m_pParentWnd = &stage.owner;
        dialog.caption = "Fade In";
        CDlgFade::Tiles tiles{};
        std::string title;
        stage.host.whenIdle([&] {
            tiles = dialog.tiles();
            title = dialog.GetWindowTextString();
            dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(title, "Fade In");
        EXPECT_EQ(tiles[0], c.first);
        EXPECT_EQ(tiles[3], c.fourth);
        EXPECT_EQ(tiles[4], c.fifth);
        EXPECT_EQ(tiles[7], c.last);
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(tiles[i].left - tiles[i - 1].right, c.gap) << "gap " << i;
            EXPECT_EQ(tiles[i].top, tiles[0].top);
        }
    }
}

// The hover follows the mouse over the tiles and goes in the gaps and when the mouse leaves;
// the chosen tile, the hovered one and the others are framed and filled apart.
TEST(DlgFadeTest, HoverIsSetByMovesAndClearedOffTheTilesAndOnLeave) {
    DialogStage stage;
    CDlgFade dialog;
    dialog.m_pParentWnd = &stage.owner;
    dialog.curve = 1;
    std::vector<int> hovered;
    std::vector<CColor> frames, fills;
    stage.host.whenIdle([&] {
        const CDlgFade::Tiles& t = dialog.tiles();
        const auto look = [&] {
            hovered.push_back(dialog.hoveredTile());
            for (int i : {1, 2, 3}) {
                frames.push_back(colourAt(stage, dialog, t[i].left, t[i].top));
                fills.push_back(colourAt(stage, dialog, t[i].right - 8, t[i].bottom - 8));
            }
        };
        look();
        moveOver(stage, dialog, t[2].CenterPoint());
        look();
        moveOver(stage, dialog, CPoint(t[2].right + 3, t[2].CenterPoint().y)); // the gap
        hovered.push_back(dialog.hoveredTile());
        moveOver(stage, dialog, t[6].CenterPoint());
        hovered.push_back(dialog.hoveredTile());
        dialog.SendMessage(WM_MOUSELEAVE, 0, 0);
        hovered.push_back(dialog.hoveredTile());
        dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(hovered, (std::vector<int>{-1, 2, -1, 6, -1}));
    EXPECT_EQ(frames, (std::vector<CColor>{CColor(180), CColor(150), CColor(150), CColor(180),
                                           CColor(160), CColor(150)}));
    EXPECT_EQ(fills, (std::vector<CColor>{CColor(40), CColor(80), CColor(80), CColor(40),
                                          CColor(60), CColor(80)}));
}

// A click takes the tile's curve and leaves the dialog open; a double click ends it with OK.
// A click beside the tiles changes nothing.
TEST(DlgFadeTest, AClickPicksTheCurveAndADoubleClickAlsoCloses) {
    DialogStage stage;
    CDlgFade dialog;
    dialog.m_pParentWnd = &stage.owner;
    dialog.curve = 0;
    int afterClick = -1, afterGap = -1;
    bool openAfterClick = false;
    stage.host.whenIdle([&] {
        const CDlgFade::Tiles& t = dialog.tiles();
        stage.clickAt(dialog, t[5].CenterPoint());
        afterClick = dialog.curve;
        openAfterClick = dialog.IsWindowVisible() != FALSE;
        stage.clickAt(dialog, CPoint(t[5].CenterPoint().x, t[5].bottom + 4));
        afterGap = dialog.curve;
        stage.host.doubleClick(DialogStage::screenOf(dialog, t[3].CenterPoint()));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(afterClick, 5);
    EXPECT_TRUE(openAfterClick);
    EXPECT_EQ(afterGap, 5);
    EXPECT_EQ(dialog.curve, 3);
}

// The box shows the length with two decimals; a commit that reads as a finite number takes
// it, anything else keeps the length; Enter commits without closing the dialog.
TEST(DlgFadeTest, LengthCommitsTakeOnlyFiniteNumbers) {
    struct Case {
        const char* name;
        std::string typed; // after a first character that is taken back
        double length;
        const char* shown;
    };
    const Case cases[] = {
        {"a decimal", "4.5", 4.5, "4.50"},
        {"a whole number", "12", 12.0, "12.00"},
        {"an empty box", "", 2.25, "2.25"},
        {"400 digits", "1" + std::string(399, '0'), 2.25, "2.25"},
        {"a point alone", ".", 2.25, "2.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogStage stage;
        CDlgFade dialog;
        dialog.m_pParentWnd = &stage.owner;
        dialog.length = 2.25;
        std::string initial, shown;
        double length = -1;
        bool open = false;
        stage.host.whenIdle([&] {
            auto* box = dynamic_cast<CUiControlEdit*>(dialog.GetDlgItem(IDC_FADE_LENGTH));
            ASSERT_NE(box, nullptr);
            initial = box->getText();
            stage.clickItem(dialog, IDC_FADE_LENGTH);
            stage.host.type("7");
            stage.host.key(VK_BACK);
            stage.host.type(c.typed);
            stage.host.key(VK_RETURN);
            open = dialog.IsWindowVisible() != FALSE;
            length = dialog.length;
            shown = box->getText();
            dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(initial, "2.25");
        EXPECT_TRUE(open);
        EXPECT_DOUBLE_EQ(length, c.length);
        EXPECT_EQ(shown, c.shown);
    }
}

// OK clicked straight after typing takes the typed length.
TEST(DlgFadeTest, OkWithoutEnterTakesTheTypedLength) {
    DialogStage stage;
    CDlgFade dialog;
    dialog.m_pParentWnd = &stage.owner;
    dialog.length = 1.0;
    stage.host.whenIdle([&] {
        stage.clickItem(dialog, IDC_FADE_LENGTH);
        stage.host.type("4.5");
        stage.clickItem(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dialog.length, 4.5);
}

// Each tile draws the rising form for a fade-in, the falling one for a fade-out, and both
// for a cross-fade, each where that curve of the tile lies.
TEST(DlgFadeTest, ACrossFadeTileDrawsBothForms) {
    struct Case {
        int mode;
        bool rising, falling;
    };
    const Case cases[] = {{0, true, false}, {1, false, true}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogStage stage;
        CDlgFade dialog;
        dialog.m_pParentWnd = &stage.owner;
        dialog.mode = c.mode;
        dialog.curve = -1; // every tile unchosen
        std::vector<std::string> faults;
        stage.host.whenIdle([&] {
            for (int t = 0; t < CDlgFade::kTileCount; ++t) {
                CRect inner = dialog.tiles()[t];
                inner.DeflateRect(2, 2);
                const double w = inner.Width() - 1, h = inner.Height() - 1;
                const FadeFunction f = getFadeCurve(t);
                // Columns where the two forms lie apart and off the dotted middle line.
                for (const double at : {0.2, 0.3, 0.7, 0.8}) {
                    const int x = inner.left + static_cast<int>(at * w);
                    const double fraction = (x - inner.left) / w;
                    const double risingY = inner.top + (1 - f(fraction)) * h;
                    const double fallingY = inner.top + (1 - f(1 - fraction)) * h;
                    const double middle = inner.CenterPoint().y;
                    const auto clear = [&](double y) {
                        return std::abs(y - middle) > 4 && std::abs(risingY - fallingY) > 6 &&
                               y > inner.top + 3 && y < inner.bottom - 3;
                    };
                    const auto drawnNear = [&](double y) {
                        int most = 0;
                        for (int dy = -2; dy <= 2; ++dy)
                            most = std::max(most,
                                            brightness(stage, dialog, x, static_cast<int>(y) + dy));
                        return most > 120;
                    };
                    const std::string where =
                        "tile " + std::to_string(t) + " at " + std::to_string(at);
                    if (clear(risingY) && drawnNear(risingY) != c.rising)
                        faults.push_back("rising, " + where);
                    if (clear(fallingY) && drawnNear(fallingY) != c.falling)
                        faults.push_back("falling, " + where);
                }
            }
            dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
}

TEST(DlgFadeTest, HelpAsksTheMainViewForTheFadeTopic) {
    DialogStage stage;
    dialogtest::HelpViewStage main;
    CDlgFade dialog;
    stage.host.whenIdle([&] {
        stage.clickItem(dialog, IDC_FADE_HELP);
        stage.clickItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(main.topics(), std::vector<std::string>{"SegmentAutoFade"});
}
