/*
 * Turns a cursor number into a handle by searching a fixed table for its picture and hot spot,
 * then building the cursor from that picture in the UI folder.
 */
#include "shell/panes/PaneCursors.h"

#include "platform/window/Cursor.h"
#include "ui/UiSvgIcon.h"

namespace {

struct ProgramCursor {
    int resource;
    const char* picture;
    int hotX;
    int hotY;
};

// 32 x 32 pictures painted at build time; the hot spot in pixels from the top left.
constexpr ProgramCursor kProgramCursors[] = {
    {IDC_POINTING_HAND, "cursor_hand.png", 7, 0},
    {IDC_RIGHT_EDGE, "cursor_right_edge.png", 13, 14},
    {IDC_LEFT_EDGE, "cursor_left_edge.png", 18, 14},
    {IDC_MOVE_SEGMENT, "cursor_move.png", 16, 16},
    {IDC_CLOSED_HAND, "cursor_closed_hand.png", 7, 0},
};

} // namespace

// The table is searched from the start on each call and nothing is cached here, so callers keep
// the handle.
HCURSOR loadProgramCursor(int resource) {
    for (const ProgramCursor& cursor : kProgramCursors) {
        if (cursor.resource == resource)
            return platform::window::createCursorFromPicture(getUiFolder() + "/" + cursor.picture,
                                                             cursor.hotX, cursor.hotY);
    }
    return LoadCursor(nullptr, IDC_ARROW);
}
