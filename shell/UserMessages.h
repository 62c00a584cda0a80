#pragma once

// The program's own window messages: panes, panels, tool dialogs and the mixer reach the
// main view only through these. The numbers are the contract between senders and
// receivers. Everything is sent synchronously except UWM_AUDIO_EXTRACTED, UWM_CD_BURN_DONE
// and UWM_MIXER_ERROR, which worker threads post. Every handler returns 0 except
// UWM_RECORDING_ACTION (E_FAIL when refused). The messages between a toolkit control and
// its parent (tab selected, value committed, list selection and double click, command row)
// come from the toolkit.

#include "platform/window/Messages.h"
#include "ui/UiMessages.h"

inline constexpr UINT UWM_SESSION_CHANGED = WM_APP + 0x01;
inline constexpr UINT UWM_AUDIO_EXTRACTED = WM_APP + 0x01;     // posted, to the video-audio dialog
inline constexpr UINT UWM_SHOW_PROPERTY_GRAPH = WM_APP + 0x02; // CSmartProperty* or 0
inline constexpr UINT UWM_RESET_LIBRARY_FOLDER = WM_APP + 0x04;
inline constexpr UINT UWM_SEGMENT_TIMES_CHANGED = WM_APP + 0x05;
inline constexpr UINT UWM_SPLITTER_GRAPH_DRAG = WM_APP + 0x06;
inline constexpr UINT UWM_SPLITTER_PROPERTIES_DRAG = WM_APP + 0x07;
inline constexpr UINT UWM_SET_MODIFIED = WM_APP + 0x08;
inline constexpr UINT UWM_HOVER_CHANGED = WM_APP + 0x09;
inline constexpr UINT UWM_TRACK_FLAGS_CHANGED = WM_APP + 0x0A;
inline constexpr UINT UWM_PROPERTY_CHANGED = WM_APP + 0x0B;     // CUiProperty*, to its parent
inline constexpr UINT UWM_MUSIC_PARAMS_CHANGED = WM_APP + 0x0D; // 1 = recompose
inline constexpr UINT UWM_SHOW_HELP = WM_APP + 0x0E; // std::string* topic / 1 = only if visible
inline constexpr UINT UWM_PLAY = WM_APP + 0x0F;
inline constexpr UINT UWM_PAUSE = WM_APP + 0x10;
inline constexpr UINT UWM_STOP = WM_APP + 0x11;
inline constexpr UINT UWM_REPLAY = WM_APP + 0x12;
inline constexpr UINT UWM_NEW_SESSION = WM_APP + 0x13;
inline constexpr UINT UWM_OPEN_SESSION = WM_APP + 0x14;
inline constexpr UINT UWM_SAVE_SESSION = WM_APP + 0x15;
inline constexpr UINT UWM_SAVE_SESSION_AS = WM_APP + 0x16;
inline constexpr UINT UWM_DELETE_SEGMENT = WM_APP + 0x18;
inline constexpr UINT UWM_SOUND_RECORDER = WM_APP + 0x19;
inline constexpr UINT UWM_EXPORT = WM_APP + 0x1A;
inline constexpr UINT UWM_OPTIONS = WM_APP + 0x1C;
inline constexpr UINT UWM_HELP_INDEX = WM_APP + 0x1D;
inline constexpr UINT UWM_COPY_SEGMENT = WM_APP + 0x1E;
inline constexpr UINT UWM_PASTE_SEGMENT = WM_APP + 0x1F;
inline constexpr UINT UWM_MARKER_CLICKED = WM_APP + 0x20; // reserved, nobody handles it
inline constexpr UINT UWM_SEGMENT_NAME = WM_APP + 0x21;
inline constexpr UINT UWM_SEGMENT_COLOR = WM_APP + 0x22;
inline constexpr UINT UWM_ALIGN_LEFT = WM_APP + 0x23;
inline constexpr UINT UWM_ALIGN_RIGHT = WM_APP + 0x24;
inline constexpr UINT UWM_MATCH_ABOVE = WM_APP + 0x25;
inline constexpr UINT UWM_ADD_TRACK = WM_APP + 0x26;
inline constexpr UINT UWM_DUPLICATE_TRACK = WM_APP + 0x27;
inline constexpr UINT UWM_TRACK_NAME = WM_APP + 0x28;
inline constexpr UINT UWM_TRACK_COLOR = WM_APP + 0x29; // track index, -1 = the selected track
inline constexpr UINT UWM_REMOVE_TRACK = WM_APP + 0x2A;
inline constexpr UINT UWM_REMOVE_EMPTY_TRACKS = WM_APP + 0x2B;
inline constexpr UINT UWM_ACTIVATE_ALL_TRACKS = WM_APP + 0x2C;
inline constexpr UINT UWM_SOUND_EDITOR = WM_APP + 0x2D;
inline constexpr UINT UWM_SESSION_LENGTH = WM_APP + 0x2F;
inline constexpr UINT UWM_NOTES = WM_APP + 0x30;
inline constexpr UINT UWM_TRANSCRIPT = WM_APP + 0x31;
inline constexpr UINT UWM_TOGGLE_GRAPH_PANE = WM_APP + 0x32;
inline constexpr UINT UWM_SHOW_GRAPH_PANE = WM_APP + 0x33;
inline constexpr UINT UWM_TOGGLE_VIDEO_WINDOW = WM_APP + 0x34;
inline constexpr UINT UWM_ZOOM_IN = WM_APP + 0x35;
inline constexpr UINT UWM_ZOOM_OUT = WM_APP + 0x36;
inline constexpr UINT UWM_ZOOM_FULL = WM_APP + 0x37;
inline constexpr UINT UWM_ZOOM_SEGMENT = WM_APP + 0x38;
inline constexpr UINT UWM_OPEN_TUTORIALS = WM_APP + 0x39;
inline constexpr UINT UWM_OPEN_USER_GUIDE = WM_APP + 0x3A;
inline constexpr UINT UWM_SHOW_SHORTCUTS = WM_APP + 0x3B;
inline constexpr UINT UWM_OPEN_WEB_SITE = WM_APP + 0x3C;
inline constexpr UINT UWM_OPEN_CONTACT = WM_APP + 0x3D;
inline constexpr UINT UWM_CHECK_UPDATES = WM_APP + 0x3E;
inline constexpr UINT UWM_ABOUT = WM_APP + 0x3F;
inline constexpr UINT UWM_REWIND = WM_APP + 0x40;
inline constexpr UINT UWM_PREV_SEGMENT = WM_APP + 0x41;
inline constexpr UINT UWM_HELP_BACK = WM_APP + 0x42;    // to the help window
inline constexpr UINT UWM_HELP_FORWARD = WM_APP + 0x43; // to the help window
inline constexpr UINT UWM_HELP_HOME = WM_APP + 0x44;    // to the help window
inline constexpr UINT UWM_NEXT_SEGMENT = WM_APP + 0x45;
inline constexpr UINT UWM_STEP_BACK = WM_APP + 0x46;
inline constexpr UINT UWM_STEP_FORWARD = WM_APP + 0x47;
inline constexpr UINT UWM_CD_BURN_DONE = WM_APP + 0x4A;       // posted, to the end-of-export dialog
inline constexpr UINT UWM_GET_SELECTED_TRACK = WM_APP + 0x4E; // int* out
inline constexpr UINT UWM_GET_SELECTED_SEGMENT_INDEX = WM_APP + 0x4F; // int* out
inline constexpr UINT UWM_GET_SELECTED_SEGMENT = WM_APP + 0x50;       // CSegment** out
inline constexpr UINT UWM_REFRESH_PANES = WM_APP + 0x51;
// Posted by the mixer thread with a heap std::string*; the receiver frees it, and the
// window layer frees it when the view is gone before delivery.
inline constexpr UINT UWM_MIXER_ERROR = WM_APP + 0x52;
inline constexpr UINT UWM_SEEK_TO_SEGMENT = WM_APP + 0x54;
inline constexpr UINT UWM_EDIT_FADE = WM_APP + 0x55;        // 0 fade in, 1 fade out
inline constexpr UINT UWM_RECORDING_ACTION = WM_APP + 0x56; // action / std::string* file
inline constexpr UINT UWM_SET_BACKGROUND_VIDEO = WM_APP + 0x58;
inline constexpr UINT UWM_REMOVE_BACKGROUND_VIDEO = WM_APP + 0x59;
inline constexpr UINT UWM_GET_VIDEO_INFO = WM_APP + 0x5B; // CVideoInfo* out
inline constexpr UINT UWM_SEEK_VIDEO = WM_APP + 0x5C;
inline constexpr UINT UWM_DROP_VIDEO = WM_APP + 0x5D;
inline constexpr UINT UWM_VIDEO_WINDOW_SIZED = WM_APP + 0x5E;
inline constexpr UINT UWM_VIDEO_WINDOW_PAINT = WM_APP + 0x5F;
inline constexpr UINT UWM_PLACE_VIDEO_WINDOW = WM_APP + 0x60;
// Sent with a std::string* that the sender keeps.
inline constexpr UINT UWM_LOG_EVENT = WM_APP + 0x61;

inline constexpr LRESULT kRecordingActionRefused = static_cast<LRESULT>(0x80004005);
