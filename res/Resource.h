#pragma once

// Resource numbers of the main program.
inline constexpr unsigned IDR_MAINFRAME = 128;

// The sound editor: window, progress window, accelerator table and its two cursors.
inline constexpr unsigned IDD_EDITOR = 465;
inline constexpr unsigned IDR_EDITOR_ACCELERATORS = 467;
inline constexpr unsigned IDD_EDITOR_PROGRESS = 480;
inline constexpr unsigned IDC_EDITOR_VIEW_BOX = 320;
inline constexpr unsigned IDC_EDITOR_DRAG = 323;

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
