/*
 * Runs the sound editor's dialog: commands pass isAllowed() and reach runCommand(), which works on
 * the model's current file. The view and the selection live in that file's entry as fractions of
 * its length, 0 to 1; the mouse handlers write them, and playback, zooming and trimming read them.
 * The loaded, playing and busy flags decide which input is accepted, and loading or saving happens
 * between beginBusy() and endBusy(). In trim mode the dialog takes a range in seconds and hands
 * one back when it closes.
 */
#include "tools/editor/DlgEditor.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "platform/window/Accelerators.h"
#include "platform/window/Cursor.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"
#include "res/EditorAccelerators.h"
#include "res/Resource.h"
#include "tools/editor/EditorFrames.h"
#include "tools/editor/EditorViewport.h"
#include "ui/AppView.h"
#include "ui/SoundFileFilters.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

#include <algorithm>
#include <filesystem>

namespace viewport = editor_viewport;

namespace {

constexpr const char* kCaption = "Sound Editor";
constexpr UINT_PTR kTimer = 0;
constexpr const char* kLengthNote =
    "Please note: the maximum file length is 60 minutes or less, depending on the available "
    "computer memory.";

struct ToolButton {
    unsigned id;
    const char* text;
    // Joined straight onto getUiFolder(), so it has to begin with a slash.
    const char* icon;
};

// The top band's editing commands and the bottom band's transport and zoom buttons.
constexpr ToolButton kTopButtons[] = {
    {ID_EDITOR_OPEN, "Open", "/icons/gen_open.svg"},
    {ID_EDITOR_SAVE, "Save", "/icons/gen_save.svg"},
    {ID_EDITOR_SAVE_AS, "Save As", "/icons/gen_save_as.svg"},
    {ID_EDITOR_CUT, "Cut", "/icons/gen_cut.svg"},
    {ID_EDITOR_COPY, "Copy", "/icons/gen_copy.svg"},
    {ID_EDITOR_PASTE, "Paste", "/icons/gen_paste.svg"},
    {ID_EDITOR_SILENCE, "Silence", "/icons/editor_insert.svg"},
    {ID_EDITOR_RECORD, "Record", "/icons/gen_record.svg"},
    {ID_EDITOR_LEVEL, "Level", "/icons/editor_level.svg"},
    {ID_EDITOR_UNDO, "Undo", "/icons/gen_undo.svg"},
    {ID_EDITOR_HELP, "Help", "/icons/gen_help.svg"},
};
// The order here is the order on screen, because layout() places buttons as they were created.
// layout() also reserves room for exactly three of these before the time readout.
constexpr ToolButton kTransportButtons[] = {
    {ID_EDITOR_PLAY, "", "/icons/gen_play.svg"},
    {ID_EDITOR_STOP, "", "/icons/gen_stop.svg"},
    {ID_EDITOR_REWIND, "", "/icons/gen_rewind.svg"},
};
constexpr ToolButton kZoomButtons[] = {
    {ID_EDITOR_ZOOM_IN, "", "/icons/gen_zoom_in.svg"},
    {ID_EDITOR_ZOOM_OUT, "", "/icons/gen_zoom_out.svg"},
    {ID_EDITOR_ZOOM_FULL, "", "/icons/gen_zoom_full.svg"},
    {ID_EDITOR_ZOOM_SELECTION, "", "/icons/gen_zoom_segment.svg"},
};

// These stay enabled during playback and form the left-hand group of the bottom band.
bool isPlaybackCommand(unsigned id) {
    return id == ID_EDITOR_PLAY || id == ID_EDITOR_STOP || id == ID_EDITOR_REWIND;
}

// The two scroll commands have no button; they are listed so that trim mode lets them through.
bool isViewCommand(unsigned id) {
    return id == ID_EDITOR_ZOOM_IN || id == ID_EDITOR_ZOOM_OUT || id == ID_EDITOR_ZOOM_FULL ||
           id == ID_EDITOR_ZOOM_SELECTION || id == ID_EDITOR_SCROLL_LEFT ||
           id == ID_EDITOR_SCROLL_RIGHT;
}

void registerEditorTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = kCaption;
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER;
        // 940 x 500 pixels at 96 dpi; the window sizes itself to the display scale.
        dialog.cx = 157;
        dialog.cy = 38;
        platform::window::registerDialogTemplate(IDD_EDITOR, dialog);
    });
}

} // namespace

CDlgEditor::CDlgEditor(CEditorMemoryLimits limits) : CUiDialog(IDD_EDITOR), m_model(limits) {
    mapHandler<WM_PAINT>(&CDlgEditor::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CDlgEditor::OnEraseBkgnd);
    mapHandler<WM_SIZE>(&CDlgEditor::OnSize);
    mapHandler<WM_GETMINMAXINFO>(&CDlgEditor::OnGetMinMaxInfo);
    mapHandler<WM_TIMER>(&CDlgEditor::OnTimer);
    mapHandler<WM_LBUTTONDOWN>(&CDlgEditor::OnLButtonDown);
    mapHandler<WM_LBUTTONUP>(&CDlgEditor::OnLButtonUp);
    mapHandler<WM_MOUSEMOVE>(&CDlgEditor::OnMouseMove);
    mapHandler<WM_MOUSELEAVE>(&CDlgEditor::OnMouseLeave);
    mapHandler<WM_MOUSEWHEEL>(&CDlgEditor::OnMouseWheel);
    mapHandler<WM_SETCURSOR>(&CDlgEditor::OnSetCursor);
    registerEditorTemplate();
    registerEditorAccelerators();
    // Disabling a button doesn't stop its accelerator, so permission is asked for each command as
    // it arrives.
    mapCommandRange(ID_EDITOR_OPEN, ID_EDITOR_SCROLL_RIGHT, [this](UINT id) {
        if (isAllowed(id))
            runCommand(id);
    });
}

CDlgEditor::~CDlgEditor() = default;

// Returns the chosen button's value, to be compared with UiMessageYes and the like. The handle is
// tested so that a call without a window skips the activation.
int CDlgEditor::ask(const std::string& text, const std::string& details, int icon, int buttons) {
    const int answer =
        uiMessageBox(kCaption, text, details, static_cast<UiMessageIcon>(icon), buttons);
    // The box has no owner of its own: the editor takes the keys again, not the main window.
    if (GetSafeHwnd() && platform::window::host())
        platform::window::host()->activateNative(m_hWnd);
    return answer;
}

void CDlgEditor::showMessage(const std::string& text, const std::string& details) {
    ask(text, details, exclamation, UiMessageOk);
}

// The order matters: the buttons must exist before layout() places them, and the progress window
// before loadPath() shows it through beginBusy(). If the model can't be set up or the file can't
// be loaded, the dialog is ended and the timer is never started.
BOOL CDlgEditor::OnInitDialog() {
    CUiDialog::OnInitDialog();
    createUiFont(m_timeFont, 32, false);
    createUiFont(m_fractionFont, 19.2, false);
    createUiFont(m_textFont, kUiFontSize, false);
    createUiFont(m_smallFont, kUiFontSize - 1, false);
    createToolbar();
    SetWindowPos(nullptr, 0, 0, scaledPixels(940), scaledPixels(500), SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();
    layout();
    if (!m_model.setOptions(options)) {
        showMessage("Failed to allocate memory for the editor.");
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The return value carries the user's cancel back to the model while it works.
    m_model.setProgressCallback([this](double fraction) {
        m_progress.setProgress(fraction);
        return m_progress.isCancelled();
    });
    m_model.clearUndo();
    m_progress.create(this);
    m_accelerators = LoadAccelerators(IDR_EDITOR_ACCELERATORS);
    m_arrow = LoadCursor(nullptr, IDC_ARROW);
    const std::string pictures = getInstallPath() + "/UI/";
    m_viewBoxCursor = platform::window::createCursorFromPicture(pictures + "cursor_hand.png", 7, 0);
    m_dragCursor = platform::window::createCursorFromPicture(pictures + "cursor_drag.png", 12, 12);
    SetWindowText(trimMode ? "Trim the Sound File" : kCaption);
    // File dialogs start in the file's folder, else where recordings go.
    m_lastFolder = path.empty() ? readFolderSetting("FolderRecording") : getFolderPart(path);
    if (!path.empty() && !loadPath(path))
        return TRUE;
    // Every 50 ms, so about 20 repaints a second during playback; at other times OnTimer() returns
    // at once.
    SetTimer(kTimer, 50, nullptr);
    return TRUE;
}

// Creates the buttons with a placeholder rectangle, since layout() gives them their real place.
// Trim mode leaves out the editing commands, and layout() gives their band no height.
void CDlgEditor::createToolbar() {
    auto add = [this](const ToolButton& button, const CRect& rect, int iconSize) {
        auto control = std::make_unique<CUiControlButtonIcon>();
        control->create(getUiFolder() + button.icon, button.text, rect, iconSize, this,
                        static_cast<int>(button.id), kUiDialogGradient);
        m_buttons.push_back(std::move(control));
    };
    const CRect none(0, 0, 1, 1);
    if (!trimMode)
        for (const ToolButton& button : kTopButtons)
            add(button, none, 28);
    for (const ToolButton& button : kTransportButtons)
        add(button, none, 32);
    for (const ToolButton& button : kZoomButtons)
        add(button, none, 32);
}

// Places the bands from the top and the bottom and leaves the rest to the waveform. At scale 1 a
// client area of 940 x 500 gives toolbar 0 to 60, overview 60 to 90, waveform 90 to 410, ruler 410
// to 440 and bottom band 440 to 500. In trim mode the overview starts at 0 and the waveform at 30.
void CDlgEditor::layout() {
    CRect client;
    GetClientRect(&client);
    const int band = scaledPixels(60), strip = scaledPixels(30);
    Regions& r = m_regions;
    r.toolbar = CRect(0, 0, client.Width(), trimMode ? 0 : band);
    r.overview = CRect(0, r.toolbar.bottom, client.Width(), r.toolbar.bottom + strip);
    // The lower bands start no higher than the overview's lower edge, so a very low window can't
    // give the waveform a negative height.
    r.bottom =
        CRect(0, std::max(r.overview.bottom, client.bottom - band), client.Width(), client.bottom);
    r.ruler =
        CRect(0, std::max(r.overview.bottom, r.bottom.top - strip), client.Width(), r.bottom.top);
    r.waveform = CRect(0, r.overview.bottom, client.Width(), r.ruler.top);
    const int width = scaledPixels(42), button = scaledPixels(40);
    // At scale 1 this is 9 + 3 * 40 = 129, so the readout spans 129 to 249 and the zoom buttons
    // start at 249.
    const int transportRight = scaledPixels(9) + 3 * button;
    r.readout =
        CRect(transportRight, r.bottom.top, transportRight + scaledPixels(120), r.bottom.bottom);
    r.info = CRect(std::max(r.readout.right, client.right - scaledPixels(280)), r.bottom.top,
                   client.right, r.bottom.bottom);
    // One running x position per group; placing a button moves only its own group's position on.
    int top = scaledPixels(4), transport = scaledPixels(9), zoom = r.readout.right;
    const int buttonTop = r.bottom.top + (band - button) / 2;
    for (auto& control : m_buttons) {
        const auto id = static_cast<unsigned>(control->GetDlgCtrlID());
        CRect rect;
        if (isPlaybackCommand(id)) {
            rect = CRect(transport, buttonTop, transport + button, buttonTop + button);
            transport += button;
        } else if (isViewCommand(id)) {
            rect = CRect(zoom, buttonTop, zoom + button, buttonTop + button);
            zoom += button;
        } else {
            rect = CRect(top, scaledPixels(4), top + width, band - scaledPixels(4));
            top += width + scaledPixels(4);
        }
        control->MoveWindow(&rect);
    }
}

void CDlgEditor::OnSize(UINT nType, int cx, int cy) {
    CUiDialog::OnSize(nType, cx, cy);
    layout();
    Invalidate();
}

void CDlgEditor::OnGetMinMaxInfo(MINMAXINFO* info) {
    // The same size the dialog opens with, so it can grow but not shrink below that.
    info->ptMinTrackSize = CPoint(scaledPixels(940), scaledPixels(500));
}

BOOL CDlgEditor::PreTranslateMessage(MSG* pMsg) {
    // The editor's keys come before the dialog's own: Enter zooms instead of closing.
    if (m_accelerators && TranslateAccelerator(m_hWnd, m_accelerators, pMsg))
        return TRUE;
    return CUiDialog::PreTranslateMessage(pMsg);
}

// The base class isn't called, so an OK that still reaches the dialog can't end it.
void CDlgEditor::OnOK() {
    if (isAllowed(ID_EDITOR_ZOOM_FULL))
        runCommand(ID_EDITOR_ZOOM_FULL);
}

// Ignored while busy, because the model is then in the middle of loading or saving the file this
// would close.
void CDlgEditor::OnCancel() {
    if (!m_busy)
        closeWindow();
}

// One gate for keys and buttons alike: while playing nothing may move the frames under the
// player, and trim mode only selects, zooms and plays.
bool CDlgEditor::isAllowed(unsigned command) const {
    if (m_busy)
        return false;
    if (!m_loaded)
        return command == ID_EDITOR_OPEN || command == ID_EDITOR_HELP;
    // Tested before trim mode, so zooming and scrolling are refused during playback there as well.
    if (m_playing)
        return isPlaybackCommand(command);
    if (trimMode)
        return isPlaybackCommand(command) || isViewCommand(command);
    return command != ID_EDITOR_RECORD || recorder != nullptr;
}

// Expects that isAllowed() has been asked, as both callers do. The entry is a reference, so
// zooming and scrolling change the model's own view, and the repaint at the end shows whatever the
// command did.
void CDlgEditor::runCommand(unsigned command) {
    CEditorFileEntry& entry = m_model.currentFile();
    switch (command) {
    case ID_EDITOR_OPEN:
        openFile();
        break;
    case ID_EDITOR_SAVE:
        if (m_model.isModified())
            save(entry.path, entry.formatType);
        break;
    case ID_EDITOR_SAVE_AS:
        saveAs();
        break;
    case ID_EDITOR_CUT:
        edit(&CEditorFiles::cutSelection, true, "Failed to cut the selection.",
             "Please note:\n1. The maximum cut length is 10 minutes.\n2. Empty file (after cut) "
             "is not supported.");
        break;
    case ID_EDITOR_COPY:
        edit(&CEditorFiles::copySelection, false, "Failed to copy the selection.",
             "Please note: the maximum copy length is 10 minutes.");
        break;
    case ID_EDITOR_PASTE:
        edit(&CEditorFiles::pasteClipboard, true, "Failed to paste.", kLengthNote);
        break;
    case ID_EDITOR_SILENCE:
        edit(&CEditorFiles::insertSilence, true, "Failed to insert.", kLengthNote);
        break;
    case ID_EDITOR_LEVEL:
        // With empty texts, a refusal by the model passes without a message.
        edit(&CEditorFiles::levelSelection, true, "", "");
        break;
    case ID_EDITOR_RECORD:
        recordAndInsert();
        break;
    case ID_EDITOR_UNDO:
        // Undo doesn't set the modified flag here; it stays as the model leaves it.
        edit(&CEditorFiles::undoLast, false, "Can't undo.", "");
        break;
    case ID_EDITOR_HELP:
        showHelp();
        break;
    case ID_EDITOR_PLAY:
        play();
        break;
    case ID_EDITOR_STOP:
        stopPlayback();
        break;
    case ID_EDITOR_REWIND:
        rewind();
        break;
    case ID_EDITOR_ZOOM_IN:
    case ID_EDITOR_ZOOM_OUT:
        viewport::zoomAboutCentre(entry, command == ID_EDITOR_ZOOM_IN, waveformWidth());
        break;
    case ID_EDITOR_ZOOM_FULL:
        viewport::zoomFull(entry);
        break;
    case ID_EDITOR_ZOOM_SELECTION:
        viewport::zoomToSelection(entry);
        break;
    case ID_EDITOR_SCROLL_LEFT:
    case ID_EDITOR_SCROLL_RIGHT:
        viewport::scrollBy(entry, command == ID_EDITOR_SCROLL_LEFT ? -0.1 : 0.1);
        break;
    default:
        break;
    }
    Invalidate();
}

// Runs one model operation with the wait cursor and reports its failure. marksModified is false
// for operations that shouldn't set the flag, such as copying, and an empty failure text keeps a
// false result silent.
void CDlgEditor::edit(bool (CEditorFiles::*operation)(), bool marksModified, const char* failure,
                      const char* details) {
    bool done = false;
    {
        // The inner scope takes the wait cursor away before a message box can open.
        CWaitCursor wait;
        done = (m_model.*operation)();
    }
    if (done && marksModified)
        m_model.setModified(true);
    else if (!done && *failure)
        showMessage(failure, details);
}

void CDlgEditor::recordAndInsert() {
    // Recording can succeed without adding anything, so the length before and after decides
    // whether the file counts as modified.
    const std::uint32_t before = m_model.currentFile().frames;
    if (!m_model.recordAndPaste(recorder,
                                editorTempRecordingPath(readFolderSetting("FolderRecording"))))
        showMessage("Failed to record or paste the recording into the file.", kLengthNote);
    else if (m_model.currentFile().frames != before)
        m_model.setModified(true);
}

// Needs a matching endBusy(). The flag goes up first, so commands, clicks, the wheel and Cancel
// are already refused when the progress window appears.
void CDlgEditor::beginBusy(const std::string& text) {
    m_busy = true;
    m_progress.setText(text);
    m_progress.ShowWindow(SW_SHOW);
    EnableWindow(FALSE);
}

// Undoes beginBusy() in reverse: the editor is enabled before the progress window goes, so that it
// can take the focus again.
void CDlgEditor::endBusy() {
    EnableWindow(TRUE);
    m_progress.ShowWindow(SW_HIDE);
    m_busy = false;
}

// Makes file the current one and returns whether it loaded. The view and the selection are reset
// first, because fractions of the previous file mean nothing in the new one. A failure ends the
// dialog with IDCANCEL, also when the file was chosen from within the editor, so callers must not
// go on after false.
bool CDlgEditor::loadPath(const std::string& file) {
    CEditorFileEntry& entry = m_model.currentFile();
    entry.path = file;
    viewport::zoomFull(entry);
    entry.selectionStart = entry.selectionEnd = 0.0;
    beginBusy("Loading file");
    const bool loaded = m_model.loadFile();
    endBusy();
    m_loaded = loaded;
    if (!loaded) {
        showMessage("Failed to open the sound file.");
        EndDialog(IDCANCEL);
        return false;
    }
    m_lastFolder = getFolderPart(file);
    if (trimMode && entry.duration > 0) {
        // A trim range from a longer file than this one is kept inside it.
        const double start = std::clamp(std::min(trimStart, trimEnd), 0.0, entry.duration);
        const double end = std::clamp(std::max(trimStart, trimEnd), 0.0, entry.duration);
        // A range over the whole file is shown as no selection, and closeWindow() turns no
        // selection back into the whole file. Otherwise seconds become fractions: in a file of 20
        // seconds, 5 to 15 gives 0.25 to 0.75, and 5 to 30 is cut to 0.25 to 1.
        const bool whole = start == 0.0 && end == entry.duration;
        entry.selectionStart = whole ? 0.0 : start / entry.duration;
        entry.selectionEnd = whole ? 0.0 : end / entry.duration;
    }
    Invalidate();
    return true;
}

// True means the caller may drop the current file: there was nothing to save, the user said no, or
// the save succeeded. Cancel or an unsuccessful save gives false, and openFile() and closeWindow()
// then leave everything as it is.
bool CDlgEditor::askToSave() {
    if (!m_loaded || !m_model.isModified())
        return true;
    const int answer = ask("Do you want to save the sound file?", "", question,
                           UiMessageYes | UiMessageNo | UiMessageCancel);
    if (answer == UiMessageNo)
        return true;
    if (answer != UiMessageYes)
        return false;
    const CEditorFileEntry& entry = m_model.currentFile();
    return save(entry.path, entry.formatType) == EditorSaveResult::Saved;
}

// Returns the model's result, which askToSave() needs to tell whether the changes are really
// stored.
EditorSaveResult CDlgEditor::save(const std::string& file, int formatType) {
    beginBusy("Saving file");
    EditorSaveResult result;
    {
        CWaitCursor wait;
        result = m_model.saveFileAs(file, formatType);
    }
    endBusy();
    Invalidate();
    return result;
}

// Returns an empty string when there is no chooser or the user cancels, and callers take that as
// doing nothing. The folder is remembered only after a real choice, so a cancelled dialog doesn't
// change where the next one starts.
std::string CDlgEditor::chooseFile(bool forSaving) {
    auto& chooser = platform::window::services().fileChooser;
    if (!chooser)
        return {};
    platform::window::FileChoice choice;
    choice.title = "Select sound file to edit";
    choice.initialFolder = m_lastFolder;
    choice.filters = streamableSoundFileFilters();
    std::string chosen;
    if (forSaving) {
        choice.initialName = getFileNamePart(m_model.currentFile().path);
        if (!chooser->chooseSave(this, choice, chosen))
            return {};
    } else {
        std::vector<std::string> paths;
        if (!chooser->chooseOpen(this, choice, paths) || paths.empty())
            return {};
        // The chooser returns a list, but the editor holds one file, so the first is taken.
        chosen = paths.front();
    }
    m_lastFolder = getFolderPart(chosen);
    return chosen;
}

// Unsaved changes are settled before the chooser opens, because loading replaces the file.
void CDlgEditor::openFile() {
    if (!askToSave())
        return;
    const std::string chosen = chooseFile(false);
    if (!chosen.empty())
        loadPath(chosen);
}

void CDlgEditor::saveAs() {
    const std::string chosen = chooseFile(true);
    if (chosen.empty())
        return;
    // Filled in by savePathFor(), which may also return a longer name than the one chosen; save()
    // has to get both from it.
    int formatType = 0;
    const std::string file =
        CEditorFiles::savePathFor(chosen, m_model.currentFile().formatType, formatType);
    // The chooser asked about the name as typed, not about the one with the extension added.
    if (file != chosen && std::filesystem::exists(file) &&
        ask("The file " + getFileNamePart(file) + " already exists.", "Do you want to replace it?",
            question, UiMessageYes | UiMessageNo) != UiMessageYes)
        return;
    save(file, formatType);
}

void CDlgEditor::play() {
    // Closes the player before it is opened again. It also enables all the buttons, so the
    // narrowing below has to come after it.
    stopPlayback();
    CEditorFileEntry& entry = m_model.currentFile();
    if (!m_player.open(static_cast<unsigned>(entry.rate), entry.samples.data(), entry.frames,
                       false))
        return;
    // With a selection this is its earlier end; without one both ends are equal and playback
    // starts at the cursor.
    const double start = std::min(entry.selectionStart, entry.selectionEnd);
    m_player.seek(editorFrameOf(start, entry.frames));
    for (auto& control : m_buttons)
        control->EnableWindow(isPlaybackCommand(static_cast<unsigned>(control->GetDlgCtrlID())));
    // The start has to be inside the view: OnTimer() stops playback once the position passes the
    // view's right edge, so a start beyond it would end at the first tick.
    if (start < entry.viewStart || start > entry.viewEnd)
        viewport::moveViewTo(entry, start);
    m_player.play();
    m_playing = true;
}

// Also called when nothing is playing, by play() and closeWindow(), so it doesn't test m_playing.
// Clearing the flag is what lets editing, zooming and the mouse work again.
void CDlgEditor::stopPlayback() {
    for (auto& control : m_buttons)
        control->EnableWindow(TRUE);
    m_player.stop();
    m_player.close();
    m_playing = false;
    Invalidate();
}

void CDlgEditor::rewind() {
    // While playing only the cursor moves; the player keeps its frames.
    CEditorFileEntry& entry = m_model.currentFile();
    // Equal ends stand for a cursor, so this also drops the selection.
    entry.selectionStart = entry.selectionEnd = 0.0;
}

void CDlgEditor::showHelp() {
    // Static, because the message carries its address: the string is still there if the view reads
    // it after this function has returned.
    static std::string topic = "EditingSoundFiles";
    if (CAppView* view = getActiveAppView())
        view->sendToView(UWM_SHOW_HELP, platform::window::lentW(&topic));
}

// Saving is settled first, since a cancel must leave the editor as it was and the save itself
// still needs the progress window.
void CDlgEditor::closeWindow() {
    if (!askToSave())
        return;
    if (m_progress.GetSafeHwnd())
        m_progress.DestroyWindow();
    stopPlayback();
    const CEditorFileEntry& entry = m_model.currentFile();
    if (trimMode && m_loaded) {
        const double start = std::min(entry.selectionStart, entry.selectionEnd);
        const double end = std::max(entry.selectionStart, entry.selectionEnd);
        // Back to seconds: in a file of 20 seconds a selection from 0.25 to 0.75 gives 5 and 15,
        // and no selection gives 0 and 20.
        trimStart = entry.hasSelection() ? entry.duration * start : 0.0;
        trimEnd = entry.hasSelection() ? entry.duration * end : entry.duration;
    }
    // IDOK says only that a file was loaded, not that anything was saved.
    EndDialog(m_loaded ? IDOK : IDCANCEL);
}

void CDlgEditor::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimer || !m_playing)
        return;
    const CEditorFileEntry& entry = m_model.currentFile();
    // The position as a fraction of the file, comparable with the view and the selection; an empty
    // file gives 0 instead of a division by zero.
    const double played = entry.frames ? double(m_player.getPosition()) / entry.frames : 0.0;
    // Whichever comes first ends playback: the player's own stop, the view's right edge or the end
    // of the selection. The test runs once a tick, so the sound can pass the selection's end by
    // about 50 ms.
    if (!m_player.isPlaying() || played > entry.viewEnd ||
        (entry.hasSelection() && played > std::max(entry.selectionStart, entry.selectionEnd)))
        stopPlayback();
    else
        Invalidate();
}

// PtInRect() leaves out the right and bottom edges, so touching bands never share a pixel. The
// toolbar and the bottom band count as none.
CDlgEditor::Region CDlgEditor::regionAt(CPoint point) const {
    if (m_regions.overview.PtInRect(point))
        return Region::overview;
    if (m_regions.waveform.PtInRect(point))
        return Region::waveform;
    if (m_regions.ruler.PtInRect(point))
        return Region::ruler;
    return Region::none;
}

void CDlgEditor::updatePointer(CPoint point) {
    // At least 2, so the divisor below is never zero. Dividing by width - 1 makes the last pixel
    // exactly 1: in a width of 941, x = 470 gives 0.5.
    const int width = std::max(2, m_regions.ruler.Width());
    m_hoverFraction = std::clamp(double(point.x) / (width - 1), 0.0, 1.0);
    // During a drag only the fraction follows the pointer; the region and edge stay as they were
    // when the button went down.
    if (m_dragging)
        return;
    const CEditorFileEntry& entry = m_model.currentFile();
    m_region = regionAt(point);
    const double left = entry.viewStart * (width - 1), right = entry.viewEnd * (width - 1);
    // Two pixels at scale 1 on either side, so a view box zoomed down to a sliver can still be
    // grabbed.
    const double slack = 2 * g_dpiScale;
    m_inViewBox =
        m_region == Region::overview && point.x >= left - slack && point.x <= right + slack;
    m_edge = Edge::none;
    if (m_region == Region::waveform && entry.hasSelection()) {
        const double t = viewport::timeAt(entry, m_hoverFraction);
        // A share of the view rather than of the file, so the grab distance on screen is the same
        // at every zoom: about 6 pixels in a width of 940. If both ends are that close, the start
        // wins.
        const double tolerance = (entry.viewEnd - entry.viewStart) / 150;
        if (std::abs(t - entry.selectionStart) < tolerance)
            m_edge = Edge::start;
        else if (std::abs(t - entry.selectionEnd) < tolerance)
            m_edge = Edge::end;
    }
}

void CDlgEditor::OnMouseMove(UINT, CPoint point) {
    updatePointer(point);
    CEditorFileEntry& entry = m_model.currentFile();
    if (m_dragging && !m_playing) {
        if (m_draggingViewBox) {
            // The anchor is the distance from the view's left edge to the point grabbed, so the
            // box doesn't jump to the pointer.
            viewport::moveViewTo(entry, m_hoverFraction - m_dragAnchor);
        } else if (m_dragRegion == Region::waveform) {
            // The moving end may pass the other one; the two are put in order when the button is
            // released.
            const double t = viewport::timeAt(entry, m_hoverFraction);
            (m_dragEdge == Edge::start ? entry.selectionStart : entry.selectionEnd) = t;
        }
    }
    Invalidate();
}

void CDlgEditor::OnLButtonDown(UINT, CPoint point) {
    if (!m_loaded || m_playing || m_busy)
        return;
    // Has to come before m_dragging is set, or it would return early and leave the region and edge
    // of an earlier position.
    updatePointer(point);
    CEditorFileEntry& entry = m_model.currentFile();
    // Keeps the moves and the release coming when the pointer leaves the window.
    SetCapture();
    m_dragging = true;
    m_dragRegion = m_region;
    m_draggingViewBox = false;
    if (m_region == Region::overview) {
        if (m_inViewBox) {
            m_draggingViewBox = true;
            m_dragAnchor = m_hoverFraction - entry.viewStart;
        } else {
            // A click beside the view box scrolls towards the side that was clicked.
            viewport::scrollBy(entry, m_hoverFraction < entry.viewStart ? -1.0 : 1.0);
        }
    } else if (m_region == Region::waveform) {
        // Unless the start edge was grabbed, the end is what moves, also for a new selection.
        m_dragEdge = m_edge == Edge::start ? Edge::start : Edge::end;
        if (m_edge == Edge::none) {
            // A click at the very left reaches the start of the view.
            const double t = m_hoverFraction < 0.0075 ? entry.viewStart
                                                      : viewport::timeAt(entry, m_hoverFraction);
            // Both ends start at the click, so a click without a drag just sets the cursor.
            entry.selectionStart = entry.selectionEnd = t;
        }
    }
    Invalidate();
}

void CDlgEditor::OnLButtonUp(UINT, CPoint) {
    // A press that OnLButtonDown() refused started no drag, so its release has nothing to finish.
    if (!m_dragging)
        return;
    ReleaseCapture();
    CEditorFileEntry& entry = m_model.currentFile();
    if (m_dragRegion == Region::waveform) {
        const double start = std::min(entry.selectionStart, entry.selectionEnd);
        const double end = std::max(entry.selectionStart, entry.selectionEnd);
        // Stored in order and inside the file: dragging from 0.6 back to 0.4 leaves 0.4 to 0.6.
        entry.selectionStart = std::clamp(start, 0.0, 1.0);
        entry.selectionEnd = std::clamp(end, 0.0, 1.0);
    }
    m_dragging = false;
    m_draggingViewBox = false;
    Invalidate();
}

// Clears only the hover state; a drag in progress goes on with the region and edge saved at the
// press.
void CDlgEditor::OnMouseLeave() {
    m_region = Region::none;
    m_inViewBox = false;
    m_edge = Edge::none;
    m_hoverFraction = 0.0;
    Invalidate();
}

BOOL CDlgEditor::OnMouseWheel(UINT, short zDelta, CPoint pt) {
    if (!m_loaded || m_playing || m_busy)
        return TRUE;
    // Wheel messages carry screen coordinates, unlike the other mouse messages handled here.
    ScreenToClient(&pt);
    updatePointer(pt);
    if (m_region == Region::none)
        return TRUE;
    viewport::zoomAtPointer(m_model.currentFile(), zDelta > 0, m_hoverFraction, waveformWidth());
    Invalidate();
    return TRUE;
}

BOOL CDlgEditor::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Child windows and the frame keep the base class's cursors.
    if (pWnd != this || nHitTest != HTCLIENT)
        return CUiDialog::OnSetCursor(pWnd, nHitTest, message);
    // The cursor is asked for before the move arrives: read the pointer where it is now.
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    updatePointer(point);
    // A drag of the view box is tested first, so its cursor stays even when the pointer runs ahead
    // of the box.
    if (m_draggingViewBox || m_edge != Edge::none)
        SetCursor(m_dragCursor);
    else if (m_inViewBox)
        SetCursor(m_viewBoxCursor);
    else
        SetCursor(m_arrow);
    return TRUE;
}
