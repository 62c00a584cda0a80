#pragma once

// The program's own window messages, WM_APP + offset. Panes, panels, tool dialogs and the
// mixer reach the main view only through these, and toolkit controls report to their
// parents with them; the numbers are the contract between senders and receivers.
//
// Each row: name, offset, delivery, payload, wParam / lParam, receiver.
// - Sent: synchronous, on the user-interface thread.
// - Posted: from a worker thread or callback, through the window layer's queue.
// - Borrowed: a pointer the sender keeps for the call (sent only).
// - Owned: a heap object the receiver adopts; the window layer frees it through the
//   post's deleter when the receiver is gone (posted only, with postOwned).
// Every handler returns 0 except UWM_RECORDING_ACTION (kRecordingActionRefused).

#include "platform/window/Messages.h"

#include <cstddef>

enum class UiMessageDelivery { Sent, Posted };
enum class UiMessagePayload { None, Borrowed, Owned };

// clang-format off
#define ORVEN_UI_MESSAGES(X) \
    X(UWM_SESSION_CHANGED,            0x01, Sent,   None,     "0 / 0", "view") \
    X(UWM_AUDIO_EXTRACTED,            0x01, Posted, None,     "the job's TypeVideoPlayerError / 0", "the video-audio dialog itself") \
    X(UWM_SHOW_PROPERTY_GRAPH,        0x02, Sent,   Borrowed, "CSmartProperty* or 0 / 0", "view") \
    X(UWM_TAB_SELECTED,               0x03, Sent,   None,     "tab index / 0", "the tab strip's parent") \
    X(UWM_RESET_LIBRARY_FOLDER,       0x04, Sent,   None,     "0 / 0", "properties pane") \
    X(UWM_SEGMENT_TIMES_CHANGED,      0x05, Sent,   None,     "0 / 0", "view") \
    X(UWM_SPLITTER_GRAPH_DRAG,        0x06, Sent,   None,     "0 / 0", "view") \
    X(UWM_SPLITTER_PROPERTIES_DRAG,   0x07, Sent,   None,     "0 / 0", "view") \
    X(UWM_SET_MODIFIED,               0x08, Sent,   None,     "0 / 0", "view") \
    X(UWM_HOVER_CHANGED,              0x09, Sent,   None,     "0 / 0", "view") \
    X(UWM_TRACK_FLAGS_CHANGED,        0x0A, Sent,   None,     "0 / 0", "view") \
    X(UWM_PROPERTY_CHANGED,           0x0B, Sent,   Borrowed, "CUiProperty* / 0", "the parameter row's parent; a panel passes it on to the view") \
    X(UWM_MUSIC_PARAMS_CHANGED,       0x0D, Sent,   None,     "1 = recompose / 0", "music segment dialog") \
    X(UWM_SHOW_HELP,                  0x0E, Sent,   Borrowed, "std::string* topic / 1 = only if the help window is visible", "view") \
    X(UWM_PLAY,                       0x0F, Sent,   None,     "0 / 0", "view") \
    X(UWM_PAUSE,                      0x10, Sent,   None,     "0 / 0", "view") \
    X(UWM_STOP,                       0x11, Sent,   None,     "0 / 0", "view") \
    X(UWM_REPLAY,                     0x12, Sent,   None,     "0 / 0", "view") \
    X(UWM_NEW_SESSION,                0x13, Sent,   None,     "0 / 0", "view") \
    X(UWM_OPEN_SESSION,               0x14, Sent,   None,     "0 / 0", "view") \
    X(UWM_SAVE_SESSION,               0x15, Sent,   None,     "0 / 0", "view") \
    X(UWM_SAVE_SESSION_AS,            0x16, Sent,   None,     "0 / 0", "view") \
    X(UWM_DELETE_SEGMENT,             0x18, Sent,   None,     "0 / 0", "view") \
    X(UWM_SOUND_RECORDER,             0x19, Sent,   None,     "0 / 0", "view") \
    X(UWM_EXPORT,                     0x1A, Sent,   None,     "0 / 0", "view") \
    X(UWM_OPTIONS,                    0x1C, Sent,   None,     "0 / 0", "view") \
    X(UWM_HELP_INDEX,                 0x1D, Sent,   None,     "0 / 0", "view") \
    X(UWM_COPY_SEGMENT,               0x1E, Sent,   None,     "0 / 0", "view") \
    X(UWM_PASTE_SEGMENT,              0x1F, Sent,   None,     "0 / 0", "view") \
    X(UWM_MARKER_CLICKED,             0x20, Sent,   None,     "0 / 0", "nobody (reserved)") \
    X(UWM_SEGMENT_NAME,               0x21, Sent,   None,     "0 / 0", "view") \
    X(UWM_SEGMENT_COLOR,              0x22, Sent,   None,     "0 / 0", "view") \
    X(UWM_ALIGN_LEFT,                 0x23, Sent,   None,     "0 / 0", "view") \
    X(UWM_ALIGN_RIGHT,                0x24, Sent,   None,     "0 / 0", "view") \
    X(UWM_MATCH_ABOVE,                0x25, Sent,   None,     "0 / 0", "view") \
    X(UWM_ADD_TRACK,                  0x26, Sent,   None,     "0 / 0", "view") \
    X(UWM_DUPLICATE_TRACK,            0x27, Sent,   None,     "0 / 0", "view") \
    X(UWM_TRACK_NAME,                 0x28, Sent,   None,     "0 / 0", "view") \
    X(UWM_TRACK_COLOR,                0x29, Sent,   None,     "track index, -1 = the selected track / 0", "view") \
    X(UWM_REMOVE_TRACK,               0x2A, Sent,   None,     "0 / 0", "view") \
    X(UWM_REMOVE_EMPTY_TRACKS,        0x2B, Sent,   None,     "0 / 0", "view") \
    X(UWM_ACTIVATE_ALL_TRACKS,        0x2C, Sent,   None,     "0 / 0", "view") \
    X(UWM_SOUND_EDITOR,               0x2D, Sent,   None,     "0 / 0", "view") \
    X(UWM_SESSION_LENGTH,             0x2F, Sent,   None,     "0 / 0", "view") \
    X(UWM_NOTES,                      0x30, Sent,   None,     "0 / 0", "view") \
    X(UWM_TRANSCRIPT,                 0x31, Sent,   None,     "0 / 0", "view") \
    X(UWM_TOGGLE_GRAPH_PANE,          0x32, Sent,   None,     "0 / 0", "view") \
    X(UWM_SHOW_GRAPH_PANE,            0x33, Sent,   None,     "0 / 0", "view") \
    X(UWM_TOGGLE_VIDEO_WINDOW,        0x34, Sent,   None,     "0 / 0", "view") \
    X(UWM_ZOOM_IN,                    0x35, Sent,   None,     "0 / 0", "view") \
    X(UWM_ZOOM_OUT,                   0x36, Sent,   None,     "0 / 0", "view") \
    X(UWM_ZOOM_FULL,                  0x37, Sent,   None,     "0 / 0", "view") \
    X(UWM_ZOOM_SEGMENT,               0x38, Sent,   None,     "0 / 0", "view") \
    X(UWM_OPEN_TUTORIALS,             0x39, Sent,   None,     "0 / 0", "view") \
    X(UWM_OPEN_USER_GUIDE,            0x3A, Sent,   None,     "0 / 0", "view") \
    X(UWM_SHOW_SHORTCUTS,             0x3B, Sent,   None,     "0 / 0", "view") \
    X(UWM_OPEN_WEB_SITE,              0x3C, Sent,   None,     "0 / 0", "view") \
    X(UWM_OPEN_CONTACT,               0x3D, Sent,   None,     "0 / 0", "view") \
    X(UWM_CHECK_UPDATES,              0x3E, Sent,   None,     "0 / 0", "view") \
    X(UWM_ABOUT,                      0x3F, Sent,   None,     "0 / 0", "view") \
    X(UWM_REWIND,                     0x40, Sent,   None,     "0 / 0", "view") \
    X(UWM_PREV_SEGMENT,               0x41, Sent,   None,     "0 / 0", "view") \
    X(UWM_HELP_BACK,                  0x42, Sent,   None,     "0 / 0", "help window") \
    X(UWM_HELP_FORWARD,               0x43, Sent,   None,     "0 / 0", "help window") \
    X(UWM_HELP_HOME,                  0x44, Sent,   None,     "0 / 0", "help window") \
    X(UWM_NEXT_SEGMENT,               0x45, Sent,   None,     "0 / 0", "view") \
    X(UWM_STEP_BACK,                  0x46, Sent,   None,     "0 / 0", "view") \
    X(UWM_STEP_FORWARD,               0x47, Sent,   None,     "0 / 0", "view") \
    X(UWM_CD_BURN_DONE,               0x4A, Posted, None,     "0 / 0", "end-of-export dialog") \
    X(UWM_VALUE_COMMITTED,            0x4B, Sent,   Borrowed, "std::string* text / the control", "the edit control's parent") \
    X(UWM_LIST_SELCHANGE,             0x4C, Sent,   None,     "row index / the control", "the list's parent") \
    X(UWM_LIST_DBLCLK,                0x4D, Sent,   Borrowed, "the control / 0", "the list's parent") \
    X(UWM_GET_SELECTED_TRACK,         0x4E, Sent,   Borrowed, "int* out / 0", "view") \
    X(UWM_GET_SELECTED_SEGMENT_INDEX, 0x4F, Sent,   Borrowed, "int* out / 0", "view") \
    X(UWM_GET_SELECTED_SEGMENT,       0x50, Sent,   Borrowed, "CSegment** out / 0", "view") \
    X(UWM_REFRESH_PANES,              0x51, Sent,   None,     "0 / 0", "view") \
    X(UWM_MIXER_ERROR,                0x52, Posted, None,     "CMixerFailure::Code / 0", "view") \
    X(UWM_SEEK_TO_SEGMENT,            0x54, Sent,   None,     "0 / 0", "view") \
    X(UWM_EDIT_FADE,                  0x55, Sent,   None,     "0 fade in, 1 fade out / 0", "view") \
    X(UWM_RECORDING_ACTION,           0x56, Sent,   Borrowed, "action / std::string* file", "view") \
    X(UWM_COMMAND_ROW,                0x57, Sent,   None,     "row index / 0", "the command list's parent") \
    X(UWM_SET_BACKGROUND_VIDEO,       0x58, Sent,   None,     "0 / 0", "view") \
    X(UWM_REMOVE_BACKGROUND_VIDEO,    0x59, Sent,   None,     "0 / 0", "view") \
    X(UWM_GET_VIDEO_INFO,             0x5B, Sent,   Borrowed, "CVideoInfo* out / 0", "view") \
    X(UWM_SEEK_VIDEO,                 0x5C, Sent,   None,     "0 / 0", "view") \
    X(UWM_DROP_VIDEO,                 0x5D, Sent,   None,     "0 / 0", "view") \
    X(UWM_VIDEO_WINDOW_SIZED,         0x5E, Sent,   None,     "0 / 0", "view") \
    X(UWM_VIDEO_WINDOW_PAINT,         0x5F, Sent,   None,     "0 / 0", "view") \
    X(UWM_PLACE_VIDEO_WINDOW,         0x60, Sent,   None,     "0 / 0", "view") \
    X(UWM_LOG_EVENT,                  0x61, Sent,   Borrowed, "std::string* text / 0", "view")
// clang-format on

#define ORVEN_DEFINE_UI_MESSAGE(name, offset, delivery, payload, params, receiver)                 \
    inline constexpr UINT name = WM_APP + (offset);
ORVEN_UI_MESSAGES(ORVEN_DEFINE_UI_MESSAGE)
#undef ORVEN_DEFINE_UI_MESSAGE

// The table itself, for checks and for logging a message by name.
struct CUiMessageInfo {
    UINT id;
    const char* name;
    UiMessageDelivery delivery;
    UiMessagePayload payload;
    const char* parameters;
    const char* receiver;
};

#define ORVEN_DESCRIBE_UI_MESSAGE(name, offset, delivery, payload, params, receiver)               \
    CUiMessageInfo{name,   #name,   UiMessageDelivery::delivery, UiMessagePayload::payload,        \
                   params, receiver},
inline constexpr CUiMessageInfo kUiMessages[] = {ORVEN_UI_MESSAGES(ORVEN_DESCRIBE_UI_MESSAGE)};
#undef ORVEN_DESCRIBE_UI_MESSAGE

// UWM_RECORDING_ACTION's answer when the view refuses (E_FAIL).
inline constexpr LRESULT kRecordingActionRefused = static_cast<LRESULT>(0x80004005);
