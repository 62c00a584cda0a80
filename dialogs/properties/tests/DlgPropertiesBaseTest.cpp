/*
 * Checks the behaviour that property panels share: sitting as a child in a pane, locking their
 * controls during playback, and staying open on Enter and Escape. A stage registers a small dialog
 * template, creates the panel from it and hands it a document. The tests then change the
 * document's playing flag and tell the panel, which doesn't act until changePlayState is called.
 */
#include "dialogs/properties/DlgPropertiesBase.h"

#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/DialogTemplate.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kPanelTemplate = 9201;

// A child panel with a button and an edit box on a top-level window.
struct PanelStage {
    platform::testhost::TestHost host;
    COrvenDoc doc;
    CWnd pane;
    CDlgPropertiesBase panel{kPanelTemplate};

    PanelStage() {
        platform::window::DialogTemplate layout;
        layout.style = WS_CHILD | WS_VISIBLE;
        layout.cx = 200;
        layout.cy = 60;
        layout.items = {
            {"Button", "Play", 1001, WS_VISIBLE | WS_TABSTOP, 4, 4, 40, 14},
            {"Edit", "", 1002, WS_VISIBLE | WS_TABSTOP, 50, 4, 60, 14},
        };
        // Has to come before panel.Create, which looks the template up by this number.
        platform::window::registerDialogTemplate(kPanelTemplate, layout);
        pane.Create(nullptr, "pane", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0);
        panel.Create(kPanelTemplate, &pane);
        panel.setDocument(&doc);
    }
    // Destroying the pane takes the child panel's window with it while the panel object, the
    // document and the host are still alive.
    ~PanelStage() { pane.DestroyWindow(); }

    bool enabled(int id) { return panel.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
};

// The pane is a popup without border or caption, so its client area starts at its own corner,
// (100, 100).
TEST(DlgPropertiesBase, IsAChildOfItsPaneAtItsTopLeft) {
    PanelStage stage;
    EXPECT_EQ(stage.panel.GetParent(), &stage.pane);
    EXPECT_TRUE(stage.panel.GetStyle() & WS_CHILD);
    CRect rect;
    stage.panel.GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(100, 100));
    EXPECT_TRUE(stage.panel.IsWindowVisible());
}

TEST(DlgPropertiesBase, PlayStateLocksEveryChildOnlyWithASegment) {
    PanelStage stage;
    stage.doc.isPlaying = true;
    stage.panel.changePlayState();
    EXPECT_TRUE(stage.enabled(1001));
    EXPECT_TRUE(stage.enabled(1002));

    CSegmentTone tone;
    stage.panel.setSegment(&tone);
    EXPECT_EQ(stage.panel.segment(), &tone);
    stage.panel.changePlayState();
    EXPECT_FALSE(stage.enabled(1001));
    EXPECT_FALSE(stage.enabled(1002));
    stage.doc.isPlaying = false;
    stage.panel.changePlayState();
    EXPECT_TRUE(stage.enabled(1001));
    EXPECT_TRUE(stage.enabled(1002));

    EXPECT_EQ(stage.panel.getSelectedFile(), "");
    EXPECT_FALSE(stage.panel.fillsPaneHeight());
    // The tone is declared after the stage and dies first, so the panel lets go of it here.
    stage.panel.setSegment(nullptr);
    EXPECT_EQ(stage.panel.segment(), nullptr);
}

TEST(DlgPropertiesBase, ReturnAndEscapeNeverCloseThePanel) {
    PanelStage stage;
    stage.panel.GetDlgItem(1002)->SetFocus();
    stage.host.key(VK_RETURN);
    stage.host.key(VK_ESCAPE);
    stage.panel.SendMessage(WM_COMMAND, IDOK, 0);
    stage.panel.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindow(stage.panel.m_hWnd));
    EXPECT_TRUE(stage.panel.IsWindowVisible());
}

} // namespace
