#pragma once

// Resource numbers of the main program.
inline constexpr unsigned IDR_MAINFRAME = 128;

// Commands of the main window's keyboard table.
inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_FILE_SAVE = 57603;
inline constexpr unsigned ID_EDIT_COPY = 57634;
inline constexpr unsigned ID_EDIT_PASTE = 57637;
inline constexpr unsigned ID_DELETE_SEGMENT = 32952;
inline constexpr unsigned ID_ADD_TRACK = 32956;
inline constexpr unsigned ID_DUPLICATE_TRACK = 32958;
inline constexpr unsigned ID_REMOVE_EMPTY_TRACKS = 32960;
inline constexpr unsigned ID_ACTIVATE_ALL_TRACKS = 32961;
inline constexpr unsigned ID_PLAY = 32963;
inline constexpr unsigned ID_STOP = 32964;
inline constexpr unsigned ID_PAUSE = 32965;
inline constexpr unsigned ID_TOGGLE_GRAPH_PANE = 32992;
inline constexpr unsigned ID_ALIGN_LEFT = 32995;
inline constexpr unsigned ID_ALIGN_RIGHT = 32996;
inline constexpr unsigned ID_MATCH_ABOVE = 32997;
inline constexpr unsigned ID_NEXT_SEGMENT = 33003;
inline constexpr unsigned ID_PREV_SEGMENT = 33005;
inline constexpr unsigned ID_REWIND = 33006;
inline constexpr unsigned ID_SEGMENT_ABOVE = 33007;
inline constexpr unsigned ID_SEGMENT_BELOW = 33009;
inline constexpr unsigned ID_SEGMENT_NAME = 33010;
inline constexpr unsigned ID_SEGMENT_COLOR = 33012;
inline constexpr unsigned ID_FADE_IN = 33014;
inline constexpr unsigned ID_FADE_OUT = 33015;
inline constexpr unsigned ID_ZOOM_IN = 33017;
inline constexpr unsigned ID_ZOOM_OUT = 33019;
inline constexpr unsigned ID_SCROLL_RIGHT = 33020;
inline constexpr unsigned ID_SCROLL_LEFT = 33022;
inline constexpr unsigned ID_ROWS_UP = 33023;
inline constexpr unsigned ID_ROWS_DOWN = 33024;
inline constexpr unsigned ID_TOGGLE_VIDEO_WINDOW = 33025;
inline constexpr unsigned ID_ZOOM_FULL = 33028;
inline constexpr unsigned ID_REMOVE_TRACK = 33029;
inline constexpr unsigned ID_POINT_VALUE = 33030;

// The sound editor: window, progress window and accelerator table.
inline constexpr unsigned IDD_EDITOR = 465;
inline constexpr unsigned IDR_EDITOR_ACCELERATORS = 467;
inline constexpr unsigned IDD_EDITOR_PROGRESS = 480;

// Its commands, as the toolbar buttons and the accelerator table send them.
inline constexpr unsigned ID_EDITOR_OPEN = 20101;
inline constexpr unsigned ID_EDITOR_SAVE = 20102;
inline constexpr unsigned ID_EDITOR_SAVE_AS = 20103;
inline constexpr unsigned ID_EDITOR_UNDO = 20106;
inline constexpr unsigned ID_EDITOR_CUT = 20107;
inline constexpr unsigned ID_EDITOR_COPY = 20108;
inline constexpr unsigned ID_EDITOR_PASTE = 20109;
inline constexpr unsigned ID_EDITOR_SILENCE = 20111;
inline constexpr unsigned ID_EDITOR_RECORD = 20112;
inline constexpr unsigned ID_EDITOR_LEVEL = 20113;
inline constexpr unsigned ID_EDITOR_HELP = 20114;
inline constexpr unsigned ID_EDITOR_PLAY = 20115;
inline constexpr unsigned ID_EDITOR_STOP = 20116;
inline constexpr unsigned ID_EDITOR_REWIND = 20117;
inline constexpr unsigned ID_EDITOR_ZOOM_IN = 20118;
inline constexpr unsigned ID_EDITOR_ZOOM_OUT = 20119;
inline constexpr unsigned ID_EDITOR_ZOOM_FULL = 20120;
inline constexpr unsigned ID_EDITOR_ZOOM_SELECTION = 20121;
inline constexpr unsigned ID_EDITOR_SCROLL_LEFT = 20122;
inline constexpr unsigned ID_EDITOR_SCROLL_RIGHT = 20123;
