/*
 * Builds a row of buttons and their popup menus from two constant tables and sends the parent the
 * message of the chosen row. The constructor maps the command ids to handlers, and OnCreate later
 * makes the buttons and menus from the same rows, so both steps stay in agreement. Menu items
 * return to the toolbar as commands because it owns the popups. The handlers read the session, so
 * the toolbar stays disabled until it has a document.
 */
#include "shell/panes/PaneToolbar.h"

#include "core/model/OrvenDoc.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

namespace {

// The values index m_menus, so they must run from 0 without gaps and fit that array. Their order
// is independent of the order of the buttons.
enum Menu { kSession, kSegments, kTracks, kView, kSupport, kNoMenu = -1 };

struct ButtonRow {
    int id;
    const char* label;
    const char* icon;
    UINT message; // 0 for a menu button
    // kNoMenu when the button sends its message instead.
    int menu;
    // Tested at the moment of the command, in addition to the disabling of the whole toolbar.
    bool refusedWhilePlaying;
    bool gapBefore;
};

// The labels keep their spaces: they size the buttons.
constexpr ButtonRow kButtonRows[CPaneToolbar::kButtons] = {
    {20017, " New ", "gen_new", UWM_NEW_SESSION, kNoMenu, true, false},
    {20018, " Open ", "gen_open", UWM_OPEN_SESSION, kNoMenu, true, false},
    {20019, " Save ", "gen_save", UWM_SAVE_SESSION, kNoMenu, true, false},
    {20020, "Save As", "gen_save_as", UWM_SAVE_SESSION_AS, kNoMenu, true, false},
    {20021, "Session", "top_session", 0, kSession, true, true},
    {20022, "Tracks", "top_tracks", 0, kTracks, true, false},
    {20023, "Segments", "top_segments", 0, kSegments, true, false},
    {20025, "Record", "gen_record", UWM_SOUND_RECORDER, kNoMenu, true, true},
    {20026, " Edit ", "top_edit", UWM_SOUND_EDITOR, kNoMenu, true, false},
    {20027, "Export", "top_export", UWM_EXPORT, kNoMenu, true, false},
    {20028, " View ", "top_view", 0, kView, false, true},
    {20029, "Options", "top_options", UWM_OPTIONS, kNoMenu, true, false},
    {20031, " Help ", "gen_help", UWM_HELP_INDEX, kNoMenu, false, true},
    {20032, "Support", "top_support", 0, kSupport, true, false},
};

// A row with id 0 is a separator.
struct MenuRow {
    // Rows of one menu appear in their order in the table.
    int menu;
    int id;
    // The part after the tab names a shortcut key; the table itself binds no keys.
    const char* text;
    const char* icon;
    UINT message;
    // Lets two items share a message: UWM_EDIT_FADE carries 0 for the fade in and 1 for the fade
    // out.
    WPARAM wParam;
};

// The ids share one command range with the buttons, so a new row needs an id that neither table
// uses.
constexpr MenuRow kMenuRows[] = {
    {kSession, 20123, "Session Length", "session_length", UWM_SESSION_LENGTH, 0},
    {kSession, 0, nullptr, nullptr, 0, 0},
    {kSession, 20124, "Select Background Video", "session_video_set", UWM_SET_BACKGROUND_VIDEO, 0},
    {kSession, 20125, "Remove Background Video", "session_video_remove",
     UWM_REMOVE_BACKGROUND_VIDEO, 0},
    {kSession, 0, nullptr, nullptr, 0, 0},
    {kSession, 20126, "Notes", "session_notes", UWM_NOTES, 0},
    {kSession, 20127, "Transcript", "session_transcript", UWM_TRANSCRIPT, 0},

    {kTracks, 20138, "Add Track\tT", "tracks_add", UWM_ADD_TRACK, 0},
    {kTracks, 20139, "Duplicate Track\tD", "tracks_dup", UWM_DUPLICATE_TRACK, 0},
    {kTracks, 20140, "Remove Track\tCtrl+X", "gen_del", UWM_REMOVE_TRACK, 0},
    {kTracks, 20141, "Remove All Empty Tracks\tX", "tracks_clear", UWM_REMOVE_EMPTY_TRACKS, 0},
    {kTracks, 0, nullptr, nullptr, 0, 0},
    {kTracks, 20142, "Set Track Name", "gen_name", UWM_TRACK_NAME, 0},
    // -1: the selected track (a track header's colour dot sends its own index).
    {kTracks, 20143, "Set Track Color", "gen_color", UWM_TRACK_COLOR, static_cast<WPARAM>(-1)},
    {kTracks, 0, nullptr, nullptr, 0, 0},
    {kTracks, 20144, "Activate All Tracks\tA", "tracks_activate", UWM_ACTIVATE_ALL_TRACKS, 0},

    {kSegments, 20128, "Delete Segment\tCtrl+D", "gen_del", UWM_DELETE_SEGMENT, 0},
    {kSegments, 20129, "Copy Segment\tCtrl+C", "gen_copy", UWM_COPY_SEGMENT, 0},
    {kSegments, 20130, "Paste Segment\tCtrl+V", "gen_paste", UWM_PASTE_SEGMENT, 0},
    {kSegments, 0, nullptr, nullptr, 0, 0},
    {kSegments, 20131, "Set segment Name\tN", "gen_name", UWM_SEGMENT_NAME, 0},
    {kSegments, 20132, "Set segment Color\tC", "gen_color", UWM_SEGMENT_COLOR, 0},
    {kSegments, 0, nullptr, nullptr, 0, 0},
    {kSegments, 20133, "Segment Fade In...\tI", "segments_fade_in", UWM_EDIT_FADE, 0},
    {kSegments, 20134, "Segment Fade Out...\tO", "segments_fade_out", UWM_EDIT_FADE, 1},
    {kSegments, 0, nullptr, nullptr, 0, 0},
    {kSegments, 20135, "Align Left to Above Segment\tShift+L", "segments_left", UWM_ALIGN_LEFT, 0},
    {kSegments, 20136, "Align Right to Above Segment\tShift+R", "segments_right", UWM_ALIGN_RIGHT,
     0},
    {kSegments, 20137, "Match to Above Segment\tShift+M", "segments_justify", UWM_MATCH_ABOVE, 0},

    {kView, 20145, "Zoom In\t+", "gen_zoom_in", UWM_ZOOM_IN, 0},
    {kView, 20146, "Zoom Out\t-", "gen_zoom_out", UWM_ZOOM_OUT, 0},
    {kView, 20147, "Zoom Full (100%)\tF", "gen_zoom_full", UWM_ZOOM_FULL, 0},
    {kView, 20148, "Zoom to Segment", "gen_zoom_segment", UWM_ZOOM_SEGMENT, 0},
    {kView, 0, nullptr, nullptr, 0, 0},
    {kView, 20149, "Show/Hide Graph Pane\tG", "view_graph", UWM_TOGGLE_GRAPH_PANE, 0},
    {kView, 20150, "Show/Hide Video Window\tV", "view_video", UWM_TOGGLE_VIDEO_WINDOW, 0},

    {kSupport, 20151, "Tutorials (online)", "support_tutorials", UWM_OPEN_TUTORIALS, 0},
    {kSupport, 20152, "User Guide (PDF)", "support_guide", UWM_OPEN_USER_GUIDE, 0},
    {kSupport, 20153, "Shortcut Keys", "support_shortcuts", UWM_SHOW_SHORTCUTS, 0},
    {kSupport, 0, nullptr, nullptr, 0, 0},
    {kSupport, 20154, "ORVEN Web Site", "support_web", UWM_OPEN_WEB_SITE, 0},
    {kSupport, 20155, "Contact Us", "support_contact", UWM_OPEN_CONTACT, 0},
    {kSupport, 20156, "Check for Updates...", "support_update", UWM_CHECK_UPDATES, 0},
    {kSupport, 20157, "About ORVEN Studio", "support_about", UWM_ABOUT, 0},
};

std::string iconPath(const char* name) {
    return getUiFolder() + "/icons/" + name + ".svg";
}

} // namespace

CPaneToolbar::CPaneToolbar() {
    mapHandler<WM_CREATE>(&CPaneToolbar::OnCreate);
    mapHandler<WM_DESTROY>(&CPaneToolbar::OnDestroy);
    mapHandler<WM_PAINT>(&CPaneToolbar::OnPaint);
    for (const ButtonRow& row : kButtonRows) {
        // The row is captured by reference, which holds because the tables live as long as the
        // program; a row from a local copy would dangle.
        mapCommand(static_cast<UINT>(row.id), [this, &row] {
            // Disabling a window stops its mouse and keyboard input but not a command message sent
            // to it, so the state is tested here as well.
            if (row.refusedWhilePlaying && session().isPlaying)
                return;
            if (row.menu == kNoMenu)
                GetParent()->SendMessage(row.message, 0, 0);
            else
                showMenu(m_menus[row.menu]);
        });
    }
    // The menu items never test the playing state: the disabled toolbar keeps them away.
    for (const MenuRow& row : kMenuRows) {
        // Separators all have id 0 and give no command.
        if (row.id != 0)
            mapCommand(static_cast<UINT>(row.id),
                       [this, &row] { GetParent()->SendMessage(row.message, row.wParam, 0); });
    }
}

int CPaneToolbar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The fraction is cut off: a scale of 1 gives 59 and 1.25 gives 74.
    const int height = static_cast<int>(60 * g_dpiScale - 1);
    // The running left edge of the next button. At scale 1, a first button 50 wide puts the next
    // at 57, or at 89 if that one has a gap before it.
    int x = 7;
    for (int i = 0; i < kButtons; ++i) {
        const ButtonRow& row = kButtonRows[i];
        if (row.gapBefore)
            x += scaledPixels(32);
        const int width = estimateTextWidth(row.label);
        m_buttonRects[i] = CRect(x, 0, x + width, height);
        m_buttons[i].create(iconPath(row.icon), row.label, m_buttonRects[i], 28, this, row.id,
                            CColorPair(CColor(70), CColor(40)));
        x += width;
    }
    // The menus have to exist before the loop below can append to them.
    for (CUiMenuPopup& menu : m_menus)
        menu.create();
    // One pass fills all the menus, since each row names its own; only the order within a menu
    // matters.
    for (const MenuRow& row : kMenuRows) {
        if (row.id == 0)
            m_menus[row.menu].appendSeparator();
        else
            m_menus[row.menu].appendItem(row.id, row.text, iconPath(row.icon));
    }
    // Inert until the view gives it the document.
    EnableWindow(FALSE);
    return 0;
}

void CPaneToolbar::OnDestroy() {
    CAppPane::OnDestroy();
    // Windows destroys a menu along with a window only when it is assigned to that window, and
    // these popups are merely shown from it.
    for (CUiMenuPopup& menu : m_menus)
        menu.DestroyMenu();
}

void CPaneToolbar::setDocument(CSessionDocument* document) {
    // The base call comes first, because changePlayState reads the document through it.
    CAppPane::setDocument(document);
    changePlayState();
}

void CPaneToolbar::changePlayState() {
    // The document is tested first, so the session isn't read without one; a null document leaves
    // the toolbar disabled.
    EnableWindow(document() && !session().isPlaying);
}

// Null both for a button that sends a message and for an unknown id. The menu still belongs to the
// toolbar.
const CUiMenuPopup* CPaneToolbar::menuOf(int buttonId) const {
    for (const ButtonRow& row : kButtonRows) {
        if (row.id == buttonId)
            return row.menu == kNoMenu ? nullptr : &m_menus[row.menu];
    }
    return nullptr;
}

void CPaneToolbar::OnPaint() {
    CPaintBuffer buffer(this);
    drawBarBackground(&buffer.dc(), buffer.client(), true);
}

void CPaneToolbar::showMenu(CUiMenuPopup& menu) {
    CPoint cursor;
    GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // The menu opens at the pointer's x but at the toolbar's lower edge, so it doesn't cover the
    // buttons when there is room below. Passing this as the owner brings the chosen item to the
    // handlers mapped in the constructor.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, window.bottom, this);
}
