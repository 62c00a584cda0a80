#include "shell/panes/PaneCursors.h"

#include "platform/window/Cursor.h"
#include "ui/SvgIcon.h"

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
};

} // namespace

HCURSOR loadProgramCursor(int resource) {
    for (const ProgramCursor& cursor : kProgramCursors) {
        if (cursor.resource == resource)
            return platform::window::createCursorFromPicture(getUiFolder() + "/" + cursor.picture,
                                                             cursor.hotX, cursor.hotY);
    }
    return LoadCursor(nullptr, IDC_ARROW);
}
