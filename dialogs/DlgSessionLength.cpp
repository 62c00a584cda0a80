/*
 * Edits a session length in whole seconds. OnInitDialog shows the current length in the time box,
 * so the caller sets it before opening the dialog. When the box commits a text, it sends a message
 * whose payload takeCommitted checks, limits and rewrites. The length changes at that commit and
 * not on OK, so it keeps the new value even if the dialog then ends with Cancel.
 */
#include "dialogs/DlgSessionLength.h"

#include "core/base/TimeTexts.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "ui/AppView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

namespace {

constexpr int kPromptId = 1165;
constexpr int kUnitsId = 1166;
constexpr int kTimeId = 1233;
constexpr int kExplanationId = 1149;
constexpr int kHelpId = 1244;

constexpr const char* kExplanation =
    "Click the time box above to change the session length.\n\n"
    "If the session contains segments and you change its length, "
    "the segments will maintain their relative position in the session.\n\n"
    "Click the Help button to learn more.";

// Called from the constructor, so the template is registered before the dialog can be opened.
void registerSessionLengthTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Session Length";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 257;
        dialog.cy = 159;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
        dialog.items = {
            {"Static", "Session length (Hours : Minutes : Seconds)", kPromptId, shown | SS_LEFT, 8,
             8, 170, 14},
            {"Static", "", kTimeId, shown | WS_TABSTOP, 184, 8, 49, 15},
            {"Static", "H : M : S", kUnitsId, shown | SS_CENTER, 184, 27, 49, 12},
            {"Static", "", kExplanationId, shown | SS_LEFT, 8, 51, 241, 80},
            {"Button", "OK", IDOK, button, 43, 137, 52, 15},
            {"Button", "Cancel", IDCANCEL, button, 102, 137, 52, 15},
            {"Button", "Help", kHelpId, button, 161, 137, 52, 15},
        };
        platform::window::registerDialogTemplate(kDlgSessionLengthTemplate, dialog);
    });
}

// Pads each part to two digits: 3725 seconds gives "01:02:05".
std::string timeText(int seconds) {
    const CTimeParts parts = splitSeconds(seconds);
    return formatStdString("%02d:%02d:%02d", parts.hours, parts.minutes, parts.seconds);
}

} // namespace

CDlgSessionLength::CDlgSessionLength() : CUiDialog(kDlgSessionLengthTemplate) {
    registerSessionLengthTemplate();
    mapCommand(kHelpId, [] {
        // The topic is a local that is only lent to the view, so the view has to finish with it
        // before sendToView returns.
        if (CAppView* view = getActiveAppView()) {
            std::string topic = "SessionLength";
            view->sendToView(UWM_SHOW_HELP, platform::window::lentW(&topic), 0);
        }
    });
    // The payload is the sender's own string. takeCommitted gets it by reference, so the corrected
    // text goes back through the same string.
    mapMessage(UWM_VALUE_COMMITTED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (auto* text = platform::window::borrowedPayload<std::string>(wParam))
            takeCommitted(*text);
        return 0;
    });
}

void CDlgSessionLength::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPromptId, m_prompt);
    DDX_Control(pDX, kUnitsId, m_units);
    DDX_Control(pDX, kTimeId, m_time);
    DDX_Control(pDX, kExplanationId, m_explanation);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kHelpId, m_help);
}

BOOL CDlgSessionLength::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_units.setStyle(true, true, true);
    m_time.setMaxHours(kMaxHours);
    m_time.setText(timeText(length));
    m_explanation.setStyle(false, false, false);
    m_explanation.setText(kExplanation);
    return TRUE;
}

// Reads the parts from the time box and uses the text parameter only for output.
void CDlgSessionLength::takeCommitted(std::string& text) {
    int hours = 0, minutes = 0, seconds = 0;
    m_time.getTime(hours, minutes, seconds);
    // One hour and thirty minutes gives 3600 + 1800 = 5400.
    int total = hours * 3600 + minutes * 60 + seconds;
    // An entry of 00:00:05 gives 5, which is below 10: the user is told, and the length becomes
    // 10. At the other end 86400 passes unchanged, while 86401 is cut back to 86400.
    if (total < kMinSeconds) {
        uiMessageBox("Session",
                     formatStdString("Sessions should be at least %d seconds long.", kMinSeconds),
                     {}, exclamation, UiMessageOk);
        total = kMinSeconds;
    } else if (total > kMaxHours * 3600) {
        uiMessageBox("Session", formatStdString("Sessions can be up to %d hours long.", kMaxHours),
                     {}, exclamation, UiMessageOk);
        total = kMaxHours * 3600;
    }
    // Both come from the limited total, so the stored length and the text handed back agree, also
    // when no limit was hit.
    length = total;
    text = timeText(length);
}
