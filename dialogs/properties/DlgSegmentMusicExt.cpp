/*
 * Lets the user choose an audio file for a segment, trim it and set how it plays. The three edit
 * handlers write to the segment, call updateFileInfo, mark the session modified and then call
 * refresh, which reads the segment again to fill the labels and the list. They dereference the
 * segment without a test, so the constructor's lambdas check first that it plays an external file.
 * The folder of the last chosen file is remembered in the user's registry settings.
 */
#include "dialogs/properties/DlgSegmentMusicExt.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/base/TimeTexts.h"
#include "core/engine/AudioFileReader.h"
#include "core/model/FileDurationProbe.h"
#include "core/model/SegmentMusicExt.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "platform/window/Services.h"
#include "ui/SoundEditorTrim.h"
#include "ui/SoundFileFilters.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

namespace {

constexpr const char* kFolderValue = "FolderExternalMusic";

// Builds the dialog template in code instead of loading it from a resource. The control ids used
// here must be the ones DoDataExchange binds, and the registration must come before the dialog is
// created.
void registerMusicExtTemplate() {
    platform::window::registerOnce([] {
        using P = CDlgSegmentMusicExt;
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 169;
        dialog.cy = 130;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
        // CBS_HASSTRINGS makes the owner-drawn list keep its own texts, which AddString relies on.
        const DWORD list =
            shown | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        dialog.items = {
            {"Button", "File", P::kFileId, button, 6, 11, 40, 15},
            {"Static", "", P::kNameId, shown, 58, 11, 101, 15},
            {"Static", "", P::kLengthId, shown, 58, 36, 101, 15},
            {"Button", "Trim", P::kTrimId, button, 6, 62, 40, 15},
            {"Static", "", P::kTrimTextId, shown, 58, 62, 101, 15},
            {"Static", "Play method", P::kMethodLabelId, shown, 6, 100, 48, 12},
            {"ComboBox", "", P::kMethodId, list, 58, 100, 101, 16},
        };
        platform::window::registerDialogTemplate(kDlgSegmentMusicExtTemplate, dialog);
    });
}

// Gives null both for no segment and for a segment of another type, so callers need a single test.
CSegmentMusicExt* externalAudio(CSegment* segment) {
    return dynamic_cast<CSegmentMusicExt*>(segment);
}

} // namespace

CDlgSegmentMusicExt::CDlgSegmentMusicExt() : CDlgPropertiesBase(kDlgSegmentMusicExtTemplate) {
    mapHandler<WM_SIZE>(&CDlgSegmentMusicExt::OnSize);
    registerMusicExtTemplate();
    // Only a segment that plays an external file answers.
    mapNotify(kMethodId, CBN_SELCHANGE, [this] {
        if (externalAudio(segment()) && m_method.GetCurSel() >= 0)
            onMethod(m_method.GetCurSel());
    });
    mapCommand(kFileId, [this] {
        if (externalAudio(segment()))
            onFile();
    });
    mapCommand(kTrimId, [this] {
        if (externalAudio(segment()))
            onTrim();
    });
}

void CDlgSegmentMusicExt::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, kFileId, m_file);
    DDX_Control(pDX, kNameId, m_name);
    DDX_Control(pDX, kLengthId, m_length);
    DDX_Control(pDX, kTrimId, m_trim);
    DDX_Control(pDX, kTrimTextId, m_trimText);
    DDX_Control(pDX, kMethodLabelId, m_methodLabel);
    DDX_Control(pDX, kMethodId, m_method);
}

BOOL CDlgSegmentMusicExt::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    for (CUiControlLabel* label : {&m_name, &m_length, &m_trimText})
        label->setStyle(false, true, false);
    m_methodLabel.setText("Play method");
    m_method.SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    // The position of each entry is the value stored in playMode; reordering them would change
    // what existing segments mean.
    for (const char* method : {"Play once", "Simple loop", "Smooth loop"})
        m_method.AddString(method);
    m_method.setCurSel(0);
    refresh();
    return TRUE;
}

void CDlgSegmentMusicExt::setSegment(CSegment* segment) {
    // The base gets null for other segment types, so the panel then shows itself as empty.
    CDlgPropertiesBase::setSegment(externalAudio(segment));
    refresh();
}

void CDlgSegmentMusicExt::refresh() {
    const CSegmentMusicExt* audio = externalAudio(segment());
    const std::string path = audio ? audio->path : std::string();
    m_name.setText(getFileNamePart(path));
    m_length.setText(path.empty() ? std::string()
                                  : "Length: " + CAudioFileReader::formatDuration(path));
    m_trimText.setText(formatTrimText());
    // Without a segment the list keeps its last entry, while the three labels become empty.
    if (audio)
        m_method.setCurSel(audio->playMode);
    // Comes last because the Trim button depends on whether the segment now has a path.
    changePlayState();
}

void CDlgSegmentMusicExt::changePlayState() {
    // The base sets the state of the controls first, and the stricter rule for the Trim button is
    // then applied on top.
    CDlgPropertiesBase::changePlayState();
    const CSegmentMusicExt* audio = externalAudio(segment());
    // Without the sound editor there is nothing to trim with.
    m_trim.EnableWindow(audio && !audio->path.empty() && hasTrimHook() && !isPlaying());
}

std::string CDlgSegmentMusicExt::getSelectedFile() const {
    const CSegmentMusicExt* audio = externalAudio(segment());
    return audio ? audio->path : std::string();
}

std::string CDlgSegmentMusicExt::formatTrimText() const {
    const CSegmentMusicExt* audio = externalAudio(segment());
    if (!audio || audio->path.empty())
        return {};
    double duration = 0.0;
    std::string error;
    probeFileDuration(audio->path, duration, error);
    const double length = audio->trimEnd - audio->trimStart;
    // The text appears only when the trimmed length differs from the file's. For a file of 180
    // seconds, trims of 30 and 90 give a length of 60 and show the range, while trims of 0 and 180
    // give an empty text.
    if (duration == length)
        return {};
    return formatClockTime(audio->trimStart) + " - " + formatClockTime(audio->trimEnd) + " : " +
           formatClockTime(length);
}

void CDlgSegmentMusicExt::updateFileInfo() {
    const CSegmentMusicExt* audio = externalAudio(segment());
    // A segment that has no file yet is left alone, for instance when its play method is changed
    // first.
    if (audio && !audio->path.empty())
        updateSegmentFileInfo();
}

void CDlgSegmentMusicExt::onFile() {
    auto& chooser = platform::window::services().fileChooser;
    if (!chooser)
        return;
    platform::window::FileChoice choice;
    choice.initialFolder = readFolderSetting(kFolderValue);
    choice.filters = streamableSoundFileFilters();
    std::vector<std::string> paths;
    // Cancelling leaves the segment, the remembered folder and the modified state as they were.
    if (!chooser->chooseOpen(this, choice, paths) || paths.empty())
        return;
    CSegmentMusicExt& audio = *externalAudio(segment());
    regWriteString(RegHive::CurrentUser, kFolderValue, getFolderPart(paths.front()));
    audio.path = paths.front();
    // The old trims measured the former file, so they are cleared before updateFileInfo works with
    // the new one.
    audio.trimStart = 0.0;
    audio.trimEnd = 0.0;
    updateFileInfo();
    setModified();
    refresh();
}

void CDlgSegmentMusicExt::onTrim() {
    CSegmentMusicExt& audio = *externalAudio(segment());
    // The editor works on copies, and the segment takes them over only when trimming succeeds.
    double start = audio.trimStart;
    double end = audio.trimEnd;
    // A file the editor could not load gives no range: the saved trims stay.
    if (!trimSoundFile(audio.path, start, end))
        return;
    audio.trimStart = start;
    audio.trimEnd = end;
    updateFileInfo();
    setModified();
    refresh();
    sendToView(UWM_SESSION_CHANGED);
}

void CDlgSegmentMusicExt::onMethod(int position) {
    externalAudio(segment())->playMode = position;
    // The play method has a part in the segment's length, so the file information is brought up to
    // date before the refresh.
    updateFileInfo();
    setModified();
    refresh();
}

void CDlgSegmentMusicExt::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    if (!m_method.m_hWnd || cx == 0)
        return;
    // The File button's left edge serves as the right margin too. With cx 300, a margin of 9 and a
    // control at 87, the width is 204 and the control ends at 291.
    const int a = childRect(m_file).left;
    // The list type is spelled out because pointers to labels and to a droplist have no common
    // type to deduce.
    for (CWnd* control : std::initializer_list<CWnd*>{&m_name, &m_length, &m_trimText, &m_method}) {
        const CRect rect = childRect(*control);
        control->MoveWindow(rect.left, rect.top, cx - a - rect.left, rect.Height());
    }
}
