/*
 * Provides the common part of the dialogs built around one large text. A derived class takes
 * makeTemplate, adds its own buttons and registers the result under the id it passes to the
 * constructor. OnInitDialog shrinks the edit control and keeps its former rectangle, which OnPaint
 * draws as the box behind it.
 */
#include "dialogs/DlgTextBase.h"

#include "platform/window/MessagePayload.h"
#include "ui/AppView.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

namespace {

// The text sits this far inside the grey box that its template rectangle gives.
constexpr int kTextInset = 5;
const CColor kTextBoxGrey{200};

} // namespace

platform::window::DialogTemplate CDlgTextBase::makeTemplate(const std::string& caption,
                                                            DWORD textStyle) {
    platform::window::DialogTemplate dialog;
    dialog.caption = caption;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog.cx = 360;
    dialog.cy = 240;
    dialog.items = {
        {"Edit", "", kTextId,
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | textStyle, 8, 8, 344,
         200},
        {"Button", "Help", kHelpId, kButtonStyle, 8, 218, 50, 14},
    };
    return dialog;
}

CDlgTextBase::CDlgTextBase(UINT templateId, std::string helpTopic, CWnd* owner)
    : CUiDialog(templateId), m_helpTopic(std::move(helpTopic)) {
    mapHandler<WM_PAINT>(&CDlgTextBase::OnPaint);
    m_pParentWnd = owner;
    mapCommand(kHelpId, [this] { onHelp(); });
}

void CDlgTextBase::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTextId, m_edit);
    DDX_Control(pDX, kHelpId, m_help);
}

BOOL CDlgTextBase::OnInitDialog() {
    CUiDialog::OnInitDialog();
    // The font is a member because SetFont hands over only a handle: the font must live as long as
    // the edit control uses it.
    createUiFont(m_font, kUiControlFontSize * 1.4, false);
    m_edit.SetFont(&m_font);
    // The text sits on the box's grey; a read-only text keeps the stock face.
    m_edit.setColors(kTextBoxGrey.toColorRef(), RGB(0, 0, 0));
    // Taken before the edit is moved, since m_box must keep the full size. The rectangle arrives
    // in screen coordinates, while both MoveWindow and the painting need client ones.
    m_edit.GetWindowRect(&m_box);
    ScreenToClient(&m_box);
    CRect inner = m_box;
    inner.DeflateRect(scaledPixels(kTextInset), scaledPixels(kTextInset));
    m_edit.MoveWindow(&inner);
    return TRUE;
}

void CDlgTextBase::OnPaint() {
    CPaintDC dc(this);
    drawBox(&dc, m_box, kTextBoxGrey, CColorPair(kTextBoxGrey), 1, 0, 1.0);
}

void CDlgTextBase::onHelp() {
    if (CAppView* view = getActiveAppView())
        view->sendToView(UWM_SHOW_HELP, platform::window::lentW(&m_helpTopic), 0);
}
