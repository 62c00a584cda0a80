#include "res/Accelerators.h"

#include "platform/window/Accelerators.h"
#include "platform/window/Messages.h"
#include "res/Resource.h"

#include <vector>

void registerMainAccelerators() {
    constexpr BYTE key = FVIRTKEY;
    constexpr BYTE ctrl = FVIRTKEY | FCONTROL;
    constexpr BYTE shift = FVIRTKEY | FSHIFT;
    const auto row = [](BYTE flags, UINT virtualKey, unsigned command) {
        return ACCEL{flags, static_cast<WORD>(virtualKey), static_cast<WORD>(command)};
    };
    platform::window::registerAcceleratorTable(IDR_MAINFRAME,
                                               {
                                                   row(ctrl, 'N', ID_FILE_NEW),
                                                   row(ctrl, 'O', ID_FILE_OPEN),
                                                   row(ctrl, 'S', ID_FILE_SAVE),
                                                   row(ctrl, 'C', ID_EDIT_COPY),
                                                   row(ctrl, 'V', ID_EDIT_PASTE),
                                                   row(ctrl, 'D', ID_DELETE_SEGMENT),
                                                   row(key, 'A', ID_ACTIVATE_ALL_TRACKS),
                                                   row(key, 'T', ID_ADD_TRACK),
                                                   row(key, 'X', ID_REMOVE_EMPTY_TRACKS),
                                                   row(key, 'D', ID_DUPLICATE_TRACK),
                                                   row(ctrl, 'X', ID_REMOVE_TRACK),
                                                   row(key, 'N', ID_SEGMENT_NAME),
                                                   row(key, 'C', ID_SEGMENT_COLOR),
                                                   row(shift, 'L', ID_ALIGN_LEFT),
                                                   row(shift, 'R', ID_ALIGN_RIGHT),
                                                   row(shift, 'M', ID_MATCH_ABOVE),
                                                   row(key, 'I', ID_FADE_IN),
                                                   row(key, 'O', ID_FADE_OUT),
                                                   row(key, 'E', ID_POINT_VALUE),
                                                   row(key, 'P', ID_PLAY),
                                                   row(key, VK_SPACE, ID_PAUSE),
                                                   row(key, 'S', ID_STOP),
                                                   row(ctrl, VK_HOME, ID_REWIND),
                                                   row(ctrl, VK_RIGHT, ID_NEXT_SEGMENT),
                                                   row(ctrl, VK_LEFT, ID_PREV_SEGMENT),
                                                   row(ctrl, VK_DOWN, ID_SEGMENT_BELOW),
                                                   row(ctrl, VK_UP, ID_SEGMENT_ABOVE),
                                                   row(shift, VK_LEFT, ID_SCROLL_LEFT),
                                                   row(shift, VK_RIGHT, ID_SCROLL_RIGHT),
                                                   row(shift, VK_UP, ID_ROWS_UP),
                                                   row(shift, VK_DOWN, ID_ROWS_DOWN),
                                                   row(key, 'F', ID_ZOOM_FULL),
                                                   row(key, VK_ADD, ID_ZOOM_IN),
                                                   row(key, VK_SUBTRACT, ID_ZOOM_OUT),
                                                   row(key, 'V', ID_TOGGLE_VIDEO_WINDOW),
                                                   row(key, 'G', ID_TOGGLE_GRAPH_PANE),
                                               });
}
