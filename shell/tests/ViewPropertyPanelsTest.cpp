#include "FramePixels.h"
#include "Studio.h"

#include "dialogs/DlgFade.h"
#include "dialogs/properties/DlgPropertiesTop.h"
#include "dialogs/properties/DlgSegmentTone.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The program's panels in the main window, a tone segment selected.
struct PanelsStudio {
    Studio studio;
    CSegmentTone* tone = nullptr;

    PanelsStudio() {
        studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
        studio.host.pump();
        tone = &studio.addTone(0, 600, 240);
        COrvenView& view = *studio.view;
        view.tracksPane().selectedTrack = studio.trackOfKind(TypeTrack::Tone);
        view.tracksPane().selectedSegment = 0;
        studio.send(UWM_SESSION_CHANGED);
        studio.host.pump();
    }
    CPaneProperties& pane() { return studio.view->propertiesPane(); }
    CDlgSegmentTone& tonePanel() {
        for (CWnd* child = pane().GetWindow(GW_CHILD); child;
             child = child->GetWindow(GW_HWNDNEXT)) {
            if (auto* panel = dynamic_cast<CDlgSegmentTone*>(child))
                return *panel;
        }
        throw std::runtime_error("no tone panel");
    }
    CPoint centre(const CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect.CenterPoint();
    }
    void type(CUiProperty& row, const std::string& text) {
        studio.host.click(centre(row.valueBox()));
        studio.host.key(VK_END);
        for (int i = 0; i < 8; ++i)
            studio.host.key(VK_BACK);
        studio.host.type(text);
        studio.host.key(VK_RETURN);
    }
};

TEST(ViewPropertyPanelsTest, TheSelectedToneShowsInTheHeaderAndItsPanel) {
    PanelsStudio s;
    CDlgPropertiesTop* header = s.pane().header();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->IsWindowVisible());
    EXPECT_EQ(header->header().getText(), " Tone ");
    EXPECT_EQ(header->toBox().getShownText(), "00:10:00");
    EXPECT_TRUE(s.tonePanel().IsWindowVisible());
    EXPECT_EQ(s.tonePanel().carrierRow().valueBox().getText(), "240");

    s.studio.session().clearModified();
    s.type(s.tonePanel().carrierRow(), "440");
    EXPECT_EQ(s.tone->carrier.getValue(), 440);
    EXPECT_TRUE(s.studio.session().isSessionModified());

    s.studio.view->tracksPane().selectedSegment = -1;
    s.studio.send(UWM_SESSION_CHANGED);
    EXPECT_FALSE(header->IsWindowVisible());
    EXPECT_EQ(s.tonePanel().carrierRow().property(), nullptr);
}

TEST(ViewPropertyPanelsTest, WhilePlayingRowsStayLiveAndSpacePausesFromAPanel) {
    PanelsStudio s;
    s.studio.send(UWM_PLAY);
    ASSERT_TRUE(s.studio.session().isPlaying);
    CDlgPropertiesTop& header = *s.pane().header();
    EXPECT_FALSE(header.fromBox().IsWindowEnabled());
    EXPECT_FALSE(header.GetDlgItem(CDlgPropertiesTop::kPresetsId)->IsWindowEnabled());
    EXPECT_FALSE(header.GetDlgItem(CDlgPropertiesTop::kResetId)->IsWindowEnabled());
    EXPECT_TRUE(header.volumeRow().valueBox().IsWindowEnabled());
    EXPECT_TRUE(header.tabs().IsWindowEnabled());

    s.type(header.volumeRow(), "10");
    EXPECT_EQ(s.tone->volume.getValue(), 10);
    s.type(s.tonePanel().carrierRow(), "300");
    EXPECT_EQ(s.tone->carrier.getValue(), 300);

    // The row has the focus after its commit; Space reaches the main window's keys.
    s.studio.host.key(VK_SPACE);
    EXPECT_TRUE(s.studio.session().isPaused);
    EXPECT_FALSE(s.studio.session().isPlaying);
    EXPECT_TRUE(header.fromBox().IsWindowEnabled());
}

// The header's In and Out buttons open the fade dialog of their side; a double click on a
// tile takes its curve into the segment.
TEST(ViewPropertyPanelsTest, TheHeadersFadeButtonsEditTheirSide) {
    PanelsStudio s;
    CDlgPropertiesTop& header = *s.pane().header();
    struct Case {
        int button;
        const char* caption;
        int tile;
    };
    for (const Case& c : {Case{CDlgPropertiesTop::kFadeInId, "Fade In", 6},
                          Case{CDlgPropertiesTop::kFadeOutId, "Fade Out", 2}}) {
        SCOPED_TRACE(c.caption);
        std::string caption;
        s.studio.host.whenIdle([&] {
            auto* dialog = dynamic_cast<CDlgFade*>(CWnd::FromHandle(s.studio.host.activeWindow()));
            if (!dialog)
                return;
            caption = dialog->GetWindowTextString();
            CPoint tile = dialog->tiles()[c.tile].CenterPoint();
            dialog->ClientToScreen(&tile);
            s.studio.host.moveTo(tile);
            s.studio.host.doubleClick(tile);
        });
        s.studio.host.click(s.centre(*header.GetDlgItem(c.button)));
        EXPECT_EQ(caption, c.caption);
    }
    EXPECT_EQ(s.tone->fadeInCurve, 6);
    EXPECT_EQ(s.tone->fadeOutCurve, 2);
}
// A click gives the header's From or To box the focus. The box keeps its editing keys, and
// the main window's shortcuts still work: Ctrl+S saves.
TEST(ViewPropertyPanelsTest, AClickInATimeBoxLeavesTheProgramsKeysWorking) {
    struct Case {
        const char* name;
        CUiControlTime& (CDlgPropertiesTop::*box)();
        const char* digits;
        const char* shown;
        double startSeconds, endSeconds;
    };
    for (const Case& c : {
             Case{"from", &CDlgPropertiesTop::fromBox, "0002", "00:02:00", 120, 600},
             Case{"to", &CDlgPropertiesTop::toBox, "0015", "00:15:00", 0, 900},
         }) {
        SCOPED_TRACE(c.name);
        PanelsStudio s;
        CUiControlTime& box = (s.pane().header()->*c.box)();
        s.studio.host.click(s.centre(box));
        ASSERT_EQ(CWnd::GetFocus(), &box);
        ASSERT_TRUE(box.isEditing());

        // Its own keys: the caret keys and the digits, the keypad's among them, and Enter.
        s.studio.host.key(VK_END);
        EXPECT_EQ(box.getCaret(), 7);
        s.studio.host.key(VK_LEFT);
        EXPECT_EQ(box.getCaret(), 6);
        s.studio.host.key(VK_HOME);
        for (const char* digit = c.digits; *digit; ++digit)
            s.studio.host.key(digit == c.digits ? VK_NUMPAD0 : static_cast<UINT>(*digit));
        EXPECT_EQ(box.getShownText(), c.shown);
        s.studio.host.key(VK_RETURN);
        EXPECT_NEAR(s.tone->start * s.studio.session().length, c.startSeconds, 1e-6);
        EXPECT_NEAR(s.tone->end * s.studio.session().length, c.endSeconds, 1e-6);
        ASSERT_EQ(CWnd::GetFocus(), &box);

        EXPECT_TRUE(s.studio.savesWithCtrlS(testsupport::freshFolder("sessions/time-keys")));
    }
}

// A window's rectangle in the main window's client coordinates, where its invalid area is.
CRect inFrame(Studio& studio, const CWnd& wnd, CRect rect) {
    wnd.ClientToScreen(&rect);
    studio.frame->ScreenToClient(&rect);
    return rect;
}

CRect clientOf(const CWnd& wnd) {
    CRect rect;
    wnd.GetClientRect(&rect);
    return rect;
}

bool meets(const std::vector<CRect>& rects, const CRect& area) {
    return std::any_of(rects.begin(), rects.end(), [&](const CRect& r) {
        CRect common;
        return common.IntersectRect(r, area) != FALSE;
    });
}

bool within(const CRect& rect, const std::vector<CRect>& areas) {
    return std::any_of(areas.begin(), areas.end(), [&](const CRect& area) {
        CRect common;
        common.IntersectRect(rect, area);
        return common == rect;
    });
}

// A slider step of a row as the program handles it: the row's message and the painting.
// The narrowed repaint takes in the row and what the panes show of its property; the
// window then shows what a fresh paint of every window shows. Cairo cuts a stroke at the
// clip, so the block's band is compared with a few levels of allowance, all else exactly.
TEST(ViewPropertyPanelsTest, ARowChangeRepaintsTheRowAndWhatShowsItsPropertyAsAWholeRepaint) {
    struct Case {
        const char* what;
        std::function<CUiProperty&(PanelsStudio&)> row;
        bool graphMode; // the row's curve drawn and shown in the curve pane first
        bool block;     // the tone's block in the tracks pane repaints
        bool curvePane; // the curve pane repaints
    };
    const auto carrier = [](PanelsStudio& s) -> CUiProperty& { return s.tonePanel().carrierRow(); };
    const auto volume = [](PanelsStudio& s) -> CUiProperty& {
        return s.pane().header()->volumeRow();
    };
    const Case cases[] = {
        {"Carrier: only the row", carrier, false, false, false},
        {"Volume: the row and the block's volume line", volume, false, true, false},
        // No slider shows in Graph mode; its message stands for any change the row reports.
        {"Volume as a curve: the row, the block's curve and the curve pane", volume, true, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelsStudio s;
        COrvenView& view = *s.studio.view;
        CUiProperty& row = c.row(s);
        if (c.graphMode) {
            row.property()->graph().insertPoint({0.5, 0.9});
            row.SendMessage(WM_COMMAND, CUiProperty::kSetGraph, 0);
            ASSERT_EQ(view.graphPane().currentLane().graph, &row.property()->graph());
        }
        const std::vector<std::uint32_t> before = framePixels(s.studio).values;
        ASSERT_FALSE(platform::window::hasInvalidArea(s.studio.frame->m_hWnd));

        const int position = row.slider().GetPos() > 30 ? 20 : 60;
        row.slider().SetPos(position);
        row.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                        reinterpret_cast<LPARAM>(row.slider().m_hWnd));
        EXPECT_EQ(row.property()->getValue(), position);

        const CPaneTracks& tracks = view.tracksPane();
        const CRect rowRect = inFrame(s.studio, row, clientOf(row));
        CRect band = tracks.rows().segmentRect(s.tone->start, s.tone->end, tracks.selectedTrack);
        band.InflateRect(2, 2);
        band = inFrame(s.studio, tracks, band);
        const CRect curvePane = inFrame(s.studio, view.graphPane(), clientOf(view.graphPane()));
        std::vector<CRect> allowed = {rowRect};
        if (c.block)
            allowed.push_back(band);
        if (c.curvePane)
            allowed.push_back(curvePane);
        const std::vector<CRect> invalid = platform::window::invalidRects(s.studio.frame->m_hWnd);
        EXPECT_TRUE(meets(invalid, rowRect));
        EXPECT_EQ(meets(invalid, band), c.block);
        EXPECT_EQ(meets(invalid, curvePane), c.curvePane);
        for (const CRect& rect : invalid)
            EXPECT_TRUE(within(rect, allowed))
                << rect.left << "," << rect.top << " " << rect.Width() << "x" << rect.Height();

        const std::vector<std::uint32_t> narrowed = framePixels(s.studio).values;
        invalidateAll(*s.studio.frame);
        const Pixels whole = framePixels(s.studio);
        ASSERT_EQ(narrowed.size(), whole.values.size());
        ASSERT_EQ(before.size(), whole.values.size());
        int changed = 0, differing = 0, largestStep = 0;
        for (std::size_t i = 0; i < narrowed.size(); ++i) {
            const std::uint32_t a = narrowed[i], b = whole.values[i];
            changed += before[i] != b;
            if (a == b)
                continue;
            const CPoint at(static_cast<int>(i) % whole.width, static_cast<int>(i) / whole.width);
            if (!c.block || !band.PtInRect(at)) {
                ++differing;
                continue;
            }
            for (int shift : {0, 8, 16})
                largestStep =
                    std::max(largestStep, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                   static_cast<int>((b >> shift) & 0xff)));
        }
        if (!c.graphMode) {
            EXPECT_GT(changed, 0) << "the step shows";
        }
        EXPECT_EQ(differing, 0);
        EXPECT_LE(largestStep, 8);
    }
}

// What repaints every pane without erasing (play, stop, the curve pane toggled) shows the
// properties pane as the window's first paint did: the panels' gradient behind their rows,
// not the pane's own flat grey.
TEST(ViewPropertyPanelsTest, RepaintingEveryPaneKeepsThePanelsBackground) {
    struct Case {
        const char* what;
        std::function<void(PanelsStudio&)> repaint;
    };
    const Case cases[] = {
        {"the view's repaint", [](PanelsStudio& s) { s.studio.view->repaint(); }},
        {"Stop with nothing playing", [](PanelsStudio& s) { s.studio.view->transport().stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelsStudio s;
        framePixels(s.studio);
        ASSERT_FALSE(platform::window::hasInvalidArea(s.studio.frame->m_hWnd));
        c.repaint(s);
        ASSERT_TRUE(platform::window::hasInvalidArea(s.studio.frame->m_hWnd));
        const Pixels shown = framePixels(s.studio);
        invalidateAll(*s.studio.frame);
        const Pixels whole = framePixels(s.studio);

        const CRect panel = inFrame(s.studio, s.tonePanel(), clientOf(s.tonePanel()));
        const COLORREF paneGrey = RGB(90, 90, 90);
        EXPECT_EQ(countColour(shown, panel, paneGrey), countColour(whole, panel, paneGrey))
            << "the pane's grey over the panel";
        EXPECT_EQ(differingPixels(shown, whole), 0);
    }
}

} // namespace
