#include "Studio.h"

#include "dialogs/DlgFade.h"
#include "dialogs/properties/DlgPropertiesTop.h"
#include "dialogs/properties/DlgSegmentTone.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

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

} // namespace
