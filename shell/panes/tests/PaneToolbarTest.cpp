#include "shell/panes/PaneToolbar.h"

#include "shell/panes/tests/PaneStage.h"
#include "ui/UiSvgIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rectangles and clicks are both given in pane coordinates, so the expected numbers do not depend
// on where the host puts the window.
struct Stage : panetest::PaneStage<CPaneToolbar> {
    Stage() : PaneStage(1000, 60, 0, 0) {}
    // GetWindowRect answers in screen coordinates and ScreenToClient moves both corners into the
    // pane's. The id has to belong to one of the pane's buttons, because the result of GetDlgItem
    // is dereferenced at once.
    CRect buttonRect(int id) {
        CRect rect;
        pane.GetDlgItem(id)->GetWindowRect(&rect);
        pane.ScreenToClient(&rect);
        return rect;
    }
    // Clicks at the button's middle column, halfway down the 60-pixel band. The pump then lets
    // queued messages run, so the view's notes can be read on return.
    void clickButton(int id) {
        const CRect rect = buttonRect(id);
        host.click(at(rect.left + rect.Width() / 2, 30));
        host.pump();
    }
};

struct Button {
    int id;
    // Left edge at scale 1, in pane pixels.
    int x;
    const char* icon;
    UINT message; // 0: opens a menu
    // True if a WM_COMMAND sent during playback must leave the view without any note.
    bool refusedWhilePlaying;
};

// Widths from the labels with their spaces; gaps of 32 before Session, Record, View, Help.
const Button kButtons[] = {
    {20017, 7, "gen_new", UWM_NEW_SESSION, true},
    {20018, 41, "gen_open", UWM_OPEN_SESSION, true},
    {20019, 81, "gen_save", UWM_SAVE_SESSION, true},
    {20020, 121, "gen_save_as", UWM_SAVE_SESSION_AS, true},
    {20021, 199, "top_session", 0, true},
    {20022, 245, "top_tracks", 0, true},
    {20023, 285, "top_segments", 0, true},
    {20025, 369, "gen_record", UWM_SOUND_RECORDER, true},
    {20026, 409, "top_edit", UWM_SOUND_EDITOR, true},
    {20027, 449, "top_export", UWM_EXPORT, true},
    {20028, 521, "top_view", 0, false},
    {20029, 561, "top_options", UWM_OPTIONS, true},
    {20031, 639, "gen_help", UWM_HELP_INDEX, false},
    {20032, 679, "top_support", 0, true},
};

struct MenuItem {
    int id; // 0: separator
    // A tab divides the label from its shortcut; the whole string is compared, so both halves
    // count.
    const char* text;
    const char* icon;
    UINT message;
    // Tells apart entries that share a message: fade in and fade out both send UWM_EDIT_FADE, with
    // 0 and 1. Set Track Color sends -1, where a click on a header's colour dot sends that track's
    // index.
    WPARAM wParam;
};
// The button is one of those with message 0 in kButtons. Items stand in display order, separators
// included, since MenusAsListed compares them row by row.
struct Menu {
    int buttonId;
    std::vector<MenuItem> items;
};

// Loops over the table test for id 0 before they use text or icon, so the empty strings never
// become a path.
const MenuItem kSeparator{0, "", "", 0, 0};

// Built on the first call and then shared, so the returned reference stays valid for the whole
// run.
const std::vector<Menu>& menus() {
    static const std::vector<Menu> table = {
        {20021,
         {{20123, "Session Length", "session_length", UWM_SESSION_LENGTH, 0},
          kSeparator,
          {20124, "Select Background Video", "session_video_set", UWM_SET_BACKGROUND_VIDEO, 0},
          {20125, "Remove Background Video", "session_video_remove", UWM_REMOVE_BACKGROUND_VIDEO,
           0},
          kSeparator,
          {20126, "Notes", "session_notes", UWM_NOTES, 0},
          {20127, "Transcript", "session_transcript", UWM_TRANSCRIPT, 0}}},
        {20022,
         {{20138, "Add Track\tT", "tracks_add", UWM_ADD_TRACK, 0},
          {20139, "Duplicate Track\tD", "tracks_dup", UWM_DUPLICATE_TRACK, 0},
          {20140, "Remove Track\tCtrl+X", "gen_del", UWM_REMOVE_TRACK, 0},
          {20141, "Remove All Empty Tracks\tX", "tracks_clear", UWM_REMOVE_EMPTY_TRACKS, 0},
          kSeparator,
          {20142, "Set Track Name", "gen_name", UWM_TRACK_NAME, 0},
          {20143, "Set Track Color", "gen_color", UWM_TRACK_COLOR, static_cast<WPARAM>(-1)},
          kSeparator,
          {20144, "Activate All Tracks\tA", "tracks_activate", UWM_ACTIVATE_ALL_TRACKS, 0}}},
        {20023,
         {{20128, "Delete Segment\tCtrl+D", "gen_del", UWM_DELETE_SEGMENT, 0},
          {20129, "Copy Segment\tCtrl+C", "gen_copy", UWM_COPY_SEGMENT, 0},
          {20130, "Paste Segment\tCtrl+V", "gen_paste", UWM_PASTE_SEGMENT, 0},
          kSeparator,
          {20131, "Set segment Name\tN", "gen_name", UWM_SEGMENT_NAME, 0},
          {20132, "Set segment Color\tC", "gen_color", UWM_SEGMENT_COLOR, 0},
          kSeparator,
          {20133, "Segment Fade In...\tI", "segments_fade_in", UWM_EDIT_FADE, 0},
          {20134, "Segment Fade Out...\tO", "segments_fade_out", UWM_EDIT_FADE, 1},
          kSeparator,
          {20135, "Align Left to Above Segment\tShift+L", "segments_left", UWM_ALIGN_LEFT, 0},
          {20136, "Align Right to Above Segment\tShift+R", "segments_right", UWM_ALIGN_RIGHT, 0},
          {20137, "Match to Above Segment\tShift+M", "segments_justify", UWM_MATCH_ABOVE, 0}}},
        {20028,
         {{20145, "Zoom In\t+", "gen_zoom_in", UWM_ZOOM_IN, 0},
          {20146, "Zoom Out\t-", "gen_zoom_out", UWM_ZOOM_OUT, 0},
          {20147, "Zoom Full (100%)\tF", "gen_zoom_full", UWM_ZOOM_FULL, 0},
          {20148, "Zoom to Segment", "gen_zoom_segment", UWM_ZOOM_SEGMENT, 0},
          kSeparator,
          {20149, "Show/Hide Graph Pane\tG", "view_graph", UWM_TOGGLE_GRAPH_PANE, 0},
          {20150, "Show/Hide Video Window\tV", "view_video", UWM_TOGGLE_VIDEO_WINDOW, 0}}},
        {20032,
         {{20151, "Tutorials (online)", "support_tutorials", UWM_OPEN_TUTORIALS, 0},
          {20152, "User Guide (PDF)", "support_guide", UWM_OPEN_USER_GUIDE, 0},
          {20153, "Shortcut Keys", "support_shortcuts", UWM_SHOW_SHORTCUTS, 0},
          kSeparator,
          {20154, "ORVEN Web Site", "support_web", UWM_OPEN_WEB_SITE, 0},
          {20155, "Contact Us", "support_contact", UWM_OPEN_CONTACT, 0},
          {20156, "Check for Updates...", "support_update", UWM_CHECK_UPDATES, 0},
          {20157, "About ORVEN Studio", "support_about", UWM_ABOUT, 0}}},
    };
    return table;
}

// MenusAsListed compares this path as text with the one stored in the menu item, so it must be
// spelled exactly as the pane spells it.
std::string iconFile(const char* name) {
    return getUiFolder() + "/icons/" + name + ".svg";
}

// The buttons fill rows 0 to 58 of the 60-row band and leave row 59 to the accent line, hence the
// height of 59.
TEST(PaneToolbar, ButtonsEdgeToEdgeWithFourGaps) {
    Stage stage;
    for (const Button& b : kButtons) {
        const CRect rect = stage.buttonRect(b.id);
        EXPECT_EQ(rect.left, b.x) << b.id;
        EXPECT_EQ(rect.top, 0) << b.id;
        EXPECT_EQ(rect.Height(), 59) << b.id;
    }
    // The accent line along the band's last row.
    const CColor line = stage.pixel(900, 59);
    EXPECT_EQ(line.red, 255);
    EXPECT_NEAR(line.green, 150, 2);
}

TEST(PaneToolbar, ButtonsFollowTheScale) {
    // Set before the stage exists, so that the pane is laid out at this scale from the start.
    panetest::ScopedDisplayScale scale(1.5);
    Stage stage;
    struct Case {
        int id, left, right;
    };
    // Label widths from an 18-pixel font, gaps of int(32 x 1.5).
    const Case cases[] = {{20017, 7, 59},    {20021, 296, 365},  {20025, 551, 611},
                          {20028, 779, 839}, {20031, 956, 1016}, {20032, 1016, 1085}};
    for (const Case& c : cases) {
        const CRect rect = stage.buttonRect(c.id);
        // The height of 89 is 60 x 1.5 = 90 less one row, as 59 is at scale 1. The first button
        // starts at 7 at both scales, and Help ends at 1016, exactly where the last button starts.
        EXPECT_EQ(rect, CRect(c.left, 0, c.right, 89)) << c.id;
    }
}

TEST(PaneToolbar, EveryIconIsInstalledAndDrawn) {
    Stage stage;
    for (const Button& b : kButtons) {
        EXPECT_NE(getSvgIcon(iconFile(b.icon)), nullptr) << b.icon;
        // Ink in the icon's square, against the button's own gradient at the same rows.
        const CRect rect = stage.buttonRect(b.id);
        const int centre = rect.left + rect.Width() / 2;
        int ink = 0;
        // Scans a 28 x 28 square around the centre column. Each pixel is compared with one near
        // the button's left edge in the same row, so the vertical gradient cancels out and only
        // differences in red above 40 count as ink.
        for (int y = 8; y < 36; ++y)
            for (int x = centre - 14; x < centre + 14; ++x)
                ink += std::abs(stage.pixel(x, y).red - stage.pixel(rect.left + 1, y).red) > 40;
        EXPECT_GT(ink, 20) << b.icon;
    }
    // Menu icons are checked for loading only; no menu is opened here, so nothing is drawn.
    for (const Menu& menu : menus()) {
        for (const MenuItem& item : menu.items) {
            if (item.id != 0) {
                EXPECT_NE(getSvgIcon(iconFile(item.icon)), nullptr) << item.icon;
            }
        }
    }
}

TEST(PaneToolbar, DirectButtonsSendTheirMessages) {
    Stage stage;
    for (const Button& b : kButtons) {
        // These open a menu instead of sending a message; their commands are covered by
        // MenusAsListed.
        if (b.message == 0)
            continue;
        stage.view.notes.clear();
        stage.clickButton(b.id);
        // Stops the test unless there is exactly one note, because the next lines index into the
        // list.
        ASSERT_EQ(stage.view.notes.size(), 1u) << b.id;
        EXPECT_EQ(stage.view.notes[0].message, b.message) << b.id;
        EXPECT_EQ(stage.view.notes[0].wParam, 0u) << b.id;
        EXPECT_EQ(stage.view.notes[0].lParam, 0) << b.id;
    }
}

TEST(PaneToolbar, MenusAsListed) {
    Stage stage;
    for (const Menu& expected : menus()) {
        const CUiMenuPopup* menu = stage.pane.menuOf(expected.buttonId);
        ASSERT_NE(menu, nullptr) << expected.buttonId;
        const std::vector<CMenu::Item>& items = menu->data()->items;
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(items.size(), expected.items.size()) << expected.buttonId;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const MenuItem& want = expected.items[i];
            if (want.id == 0) {
                EXPECT_TRUE(items[i].flags & MF_SEPARATOR) << expected.buttonId << " row " << i;
                continue;
            }
            // The menu item's data value carries a pointer to the popup's own item, where the text
            // and icon path are kept.
            const auto* data = reinterpret_cast<const CUiMenuPopup::Item*>(items[i].data);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(items[i].id, static_cast<UINT>(want.id));
            EXPECT_EQ(data->text, want.text);
            EXPECT_EQ(data->iconPath, iconFile(want.icon));

            stage.view.notes.clear();
            // SendMessage returns after the pane has handled the command, so the note is there at
            // once, without opening the menu.
            stage.pane.SendMessage(WM_COMMAND, static_cast<WPARAM>(want.id), 0);
            ASSERT_EQ(stage.view.notes.size(), 1u) << want.id;
            EXPECT_EQ(stage.view.notes[0].message, want.message) << want.id;
            EXPECT_EQ(stage.view.notes[0].wParam, want.wParam) << want.id;
        }
    }
    // A button that sends its message directly has no menu to return.
    EXPECT_EQ(stage.pane.menuOf(20017), nullptr);
}

TEST(PaneToolbar, MenuOpensBelowTheBandAtTheCursor) {
    Stage stage;
    CRect popup;
    // Has to be queued before the click, since the open menu runs its own loop and only this
    // callback can end it. The window holding the grab is the popup; two Downs reach its second
    // row, Zoom Out, and Return picks it.
    stage.host.whenIdle([&] {
        if (const auto* native = stage.host.native(stage.host.grabbing()))
            popup = native->rect;
        stage.host.key(VK_DOWN);
        stage.host.key(VK_DOWN);
        stage.host.key(VK_RETURN);
    });
    stage.view.notes.clear();
    stage.clickButton(20028);
    // The popup's rectangle is in screen coordinates, so the stage's origin is added: the top lies
    // just under the 60-pixel band, the left at the clicked column.
    EXPECT_EQ(popup.top, Stage::kTop + 60);
    const CRect view = stage.buttonRect(20028);
    EXPECT_EQ(popup.left, Stage::kLeft + view.left + view.Width() / 2);
    ASSERT_EQ(stage.view.notes.size(), 1u);
    EXPECT_EQ(stage.view.notes[0].message, UWM_ZOOM_OUT);
}

TEST(PaneToolbar, InertWhilePlaying) {
    Stage stage;
    COrvenDoc& doc = stage.session();
    EXPECT_TRUE(stage.pane.IsWindowEnabled());
    doc.isPlaying = true;
    // Setting the flag on the document does not reach the pane by itself; this call makes it look
    // again.
    stage.pane.changePlayState();
    EXPECT_FALSE(stage.pane.IsWindowEnabled());
    // Help is the sharper case: its command is accepted during playback, so a silent click shows
    // that the disabled window stopped it.
    stage.clickButton(20031);
    EXPECT_TRUE(stage.view.notes.empty());

    // Were a command to arrive anyway, only View and Help would act.
    for (const Button& b : kButtons) {
        if (b.message == 0)
            continue;
        stage.view.notes.clear();
        // A disabled window loses mouse and keyboard input but still receives sent messages, so
        // this reaches the command handler itself.
        stage.pane.SendMessage(WM_COMMAND, static_cast<WPARAM>(b.id), 0);
        EXPECT_EQ(stage.view.notes.empty(), b.refusedWhilePlaying) << b.id;
    }

    doc.isPlaying = false;
    stage.pane.changePlayState();
    EXPECT_TRUE(stage.pane.IsWindowEnabled());
    stage.view.notes.clear();
    stage.clickButton(20031);
    EXPECT_EQ(stage.view.count(UWM_HELP_INDEX), 1);
}

// Builds the windows by hand, without the stage, to see the toolbar before a document is set.
// Having a document is not enough to enable it: that document must not be playing either.
TEST(PaneToolbar, InertUntilItHasADocument) {
    platform::testhost::TestHost host;
    panetest::ViewStandIn view;
    view.Create(nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 60), nullptr, 0);
    CPaneToolbar toolbar;
    toolbar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 60), &view, 20000);
    EXPECT_FALSE(toolbar.IsWindowEnabled());
    CSessionDocument document;
    document.session.isPlaying = true;
    toolbar.setDocument(&document);
    EXPECT_FALSE(toolbar.IsWindowEnabled());
    document.session.isPlaying = false;
    // Setting the same document again is not skipped as a repeat; the playing flag is read afresh.
    toolbar.setDocument(&document);
    EXPECT_TRUE(toolbar.IsWindowEnabled());
    // Destroying the parent also destroys the toolbar's window, while the document it was given is
    // still alive.
    view.DestroyWindow();
}

} // namespace
