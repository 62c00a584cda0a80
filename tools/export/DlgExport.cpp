/*
 * Runs one render from inside a modal dialog and shows how far it has come. OnInitDialog sets a
 * timer, whose tick leads through OnTimer to runExport, and that stays inside the render's run
 * until there is a result. Meanwhile the render calls the two listener functions set in the
 * constructor, which fill the labels and the bar. A cancel is only a request to the render; the
 * dialog ends at one place, after run has returned.
 */
#include "tools/export/DlgExport.h"

#include "core/base/FileNames.h"
#include "core/model/OrvenDoc.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "platform/window/Services.h"
#include "ui/UiDialogMessage.h"

namespace {

constexpr int kFileCaptionId = 1262;
constexpr int kFormatCaptionId = 1264;
constexpr int kLengthCaptionId = 1263;
constexpr int kRemainingCaptionId = 1266;
constexpr int kFileId = 1258;
constexpr int kFormatId = 1125;
constexpr int kLengthId = 1051;
constexpr int kRemainingId = 1053;
constexpr int kProgressId = 1117;
constexpr UINT_PTR kStartTimer = 0;

void registerExportTemplate() {
    platform::window::registerOnce([] {
        using platform::window::DialogItemTemplate;
        platform::window::DialogTemplate dialog;
        dialog.caption = "Exporting Sound File";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 300;
        dialog.cy = 112;
        const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFT;
        // Captions start at x 10 and values at 84, in rows 14 apart. The values, the bar and the
        // button end at 290 (84 + 206, 10 + 280, 240 + 50), which leaves a margin of 10 in the
        // width of 300.
        dialog.items = {
            {"Static", "Export file name", kFileCaptionId, label, 10, 10, 70, 10},
            {"Static", "", kFileId, label, 84, 10, 206, 10},
            {"Static", "Export file format", kFormatCaptionId, label, 10, 24, 70, 10},
            {"Static", "", kFormatId, label, 84, 24, 206, 10},
            {"Static", "Length", kLengthCaptionId, label, 10, 38, 70, 10},
            {"Static", "", kLengthId, label, 84, 38, 206, 10},
            {"Static", "Time remaining", kRemainingCaptionId, label, 10, 52, 70, 10},
            {"Static", "", kRemainingId, label, 84, 52, 206, 10},
            {"Static", "", kProgressId, WS_CHILD | WS_VISIBLE, 10, 68, 280, 12},
            {"Button", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 240,
             90, 50, 14},
        };
        platform::window::registerDialogTemplate(kDlgExportTemplate, dialog);
    });
}

// Without a clock service the time stands at 0, so the render needs no check of its own.
std::int64_t windowClockMs() {
    auto& clock = platform::window::services().clock;
    return clock ? clock->nowMs() : 0;
}

} // namespace

CDlgExport::CDlgExport(COrvenDoc& doc, std::string path, CWnd* owner)
    : CUiDialog(kDlgExportTemplate), m_doc(doc), m_render(doc, std::move(path)) {
    mapHandler<WM_TIMER>(&CDlgExport::OnTimer);
    registerExportTemplate();
    m_pParentWnd = owner;
    m_render.setClock(windowClockMs);
    // Both functions capture this, so the dialog must stay at its address as long as m_render can
    // call them.
    m_render.setListener(
        {.started = [this](const CExportRender& render) { showStarted(render); },
         .progress = [this](double fraction,
                            const std::string& remaining) { showProgress(fraction, remaining); }});
}

void CDlgExport::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    const int captionIds[] = {kFileCaptionId, kFormatCaptionId, kLengthCaptionId,
                              kRemainingCaptionId};
    // The 4 has to match both captionIds and the size of m_captions.
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, captionIds[i], m_captions[i]);
    DDX_Control(pDX, kFileId, m_file);
    DDX_Control(pDX, kFormatId, m_format);
    DDX_Control(pDX, kLengthId, m_length);
    DDX_Control(pDX, kRemainingId, m_remaining);
    DDX_Control(pDX, kProgressId, m_progress);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CDlgExport::OnInitDialog() {
    CUiDialog::OnInitDialog();
    for (CUiControlLabel* value : {&m_file, &m_format, &m_length, &m_remaining})
        value->setStyle(false, true, true);
    m_progress.setTwoDecimals(true);
    // The export starts once the dialog is up.
    SetTimer(kStartTimer, 0, nullptr);
    return TRUE;
}

void CDlgExport::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kStartTimer) {
        CUiDialog::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed. Killed first, it cannot tick again and start a
    // second run inside the first.
    KillTimer(kStartTimer);
    runExport();
}

// Does not call the base class, so the window stays up until runExport ends it. Before the render
// runs and after it, a Cancel has no effect.
void CDlgExport::OnCancel() {
    if (!m_render.isRunning())
        return;
    if (uiMessageBox(kExportCaption, "Are you sure you want to cancel the export process?", "",
                     question, UiMessageYes | UiMessageCancel) == UiMessageYes)
        m_render.cancel();
}

void CDlgExport::showStarted(const CExportRender& render) {
    m_length.setText(render.getLengthText());
    m_file.setText(render.getPath());
    m_format.setText(CExportRender::getFormatName(render.getFormat().formatType));
}

void CDlgExport::showProgress(double fraction, const std::string& remaining) {
    m_remaining.setText(remaining);
    m_progress.setProgress(fraction);
}

void CDlgExport::runExport() {
    m_result = m_render.run();
    if (m_result == CExportRender::Result::Completed) {
        // Only hidden, not ended: this dialog's modal loop is still open below the next one, which
        // therefore gets the owner as its parent instead of this window.
        ShowWindow(SW_HIDE);
        const std::string& path = m_render.getPath();
        CDlgExportEnd end(getFolderPart(path), getFileNamePart(path), m_pParentWnd);
        end.burnerIndex = m_doc.audioOptions.burningDevice;
        end.needsConversion = m_render.needsCdConversion();
        end.videoPath = m_doc.videoPath;
        end.videoJob = videoJob;
        end.DoModal();
    }
    // Any result but Completed gives IDCANCEL; getResult still tells which one it was. What the
    // end dialog returned plays no part.
    EndDialog(m_result == CExportRender::Result::Completed ? IDOK : IDCANCEL);
}
