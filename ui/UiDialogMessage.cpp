/*
 * Shows a modal message box built from the public fields. uiMessageBox fills them in and runs
 * DoModal; OnInitDialog then creates a button for each requested bit, places the row and loads the
 * icon, so the fields must be set before that. m_buttons and m_results run in parallel: a button's
 * index gives its command id and the value the dialog ends with. Clicks arrive through the command
 * range, Enter through OnOK and Escape through OnCancel.
 */
#include "ui/UiDialogMessage.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"

namespace {

// The ids stay clear of IDOK and IDCANCEL, so a click on a button goes to the command range and
// not to OnOK or OnCancel.
constexpr int kFirstButtonId = 1000;
constexpr int kLastButtonId = 1020;
// All button bits together: 1 + 2 + 4 + 8 + 16. A new button needs its bit here as well as in
// kButtonKinds.
constexpr int kKnownButtons = 31;

struct ButtonKind {
    int bit;
    const char* text;
};
// The order of the entries is the order of the buttons from left to right.
constexpr ButtonKind kButtonKinds[] = {{UiMessageYes, "Yes"},
                                       {UiMessageNo, "No"},
                                       {UiMessageOk, "OK"},
                                       {UiMessageCancel, "Cancel"},
                                       {UiMessageShow, "Show"}};

struct IconKind {
    const char* name;
    UINT beep;
};
// Indexed by UiMessageIcon, so the order must match it. The names become part of the icon file
// names.
constexpr IconKind kIconKinds[] = {{"question", MB_ICONQUESTION},
                                   {"information", MB_ICONINFORMATION},
                                   {"Exclamation", MB_ICONEXCLAMATION},
                                   {"Stop", MB_ICONSTOP}};

void registerMessageTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate box;
        box.caption = "ORVEN Studio";
        box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        box.cx = 239;
        box.cy = 174;
        box.fontPointSize = 8;
        box.fontFace = "MS Shell Dlg";
        platform::window::registerDialogTemplate(kMessageBoxTemplate, box);
    });
}

bool validIcon(int icon) {
    return icon >= 0 && icon < static_cast<int>(std::size(kIconKinds));
}

} // namespace

CUiDialogMessage::CUiDialogMessage()
    : CUiDialog(kMessageBoxTemplate), m_titlePx(static_cast<int>(kUiFontSize * g_dpiScale * 2)),
      m_textPx(static_cast<int>((kUiFontSize + 2) * g_dpiScale)), m_iconSize(scaledPixels(60)) {
    mapHandler<WM_PAINT>(&CUiDialogMessage::OnPaint);
    // The base has taken just the id so far; the template must be registered before DoModal.
    registerMessageTemplate();
    createUiFont(m_titleFont, m_titlePx / g_dpiScale, true);
    createUiFont(m_textFont, m_textPx / g_dpiScale, false);
    mapCommandRange(kFirstButtonId, kLastButtonId, [this](UINT id) {
        const auto index = static_cast<std::size_t>(id - kFirstButtonId);
        // The range is wider than the row: with three buttons, 1002 is index 2 and 1003 is
        // ignored.
        if (index < m_buttons.size())
            EndDialog(m_results[index]);
    });
}

CUiDialogMessage::~CUiDialogMessage() = default;

std::string CUiDialogMessage::iconFileFor(int icon) {
    // An unknown number gives an empty path, which OnInitDialog turns into no icon. Number 2 gives
    // a path ending in "uim_Exclamation.svg".
    if (!validIcon(icon))
        return {};
    return getUiFolder() + "/icons/icons_message/uim_" + kIconKinds[icon].name + ".svg";
}

BOOL CUiDialogMessage::OnInitDialog() {
    CUiDialog::OnInitDialog();
    // Without details the box needs less room: a height of 300 becomes 240, and the top moves down
    // by 30 to keep the middle in place.
    if (details.empty()) {
        CRect window;
        GetWindowRect(&window);
        const int height = static_cast<int>(0.8 * window.Height());
        MoveWindow(window.left, window.top + (window.Height() - height) / 2, window.Width(), height,
                   FALSE);
    }

    m_margin = scaledPixels(14);
    m_buttonWidth = scaledPixels(70);
    m_buttonHeight = scaledPixels(24);
    for (const ButtonKind& kind : kButtonKinds) {
        if (!(buttons & kind.bit))
            continue;
        auto button = std::make_unique<CUiControlButtonText>();
        const int id = kFirstButtonId + static_cast<int>(m_buttons.size());
        // Created with a placeholder size, because the positions depend on how many buttons there
        // are in the end.
        button->Create(kind.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 1, 1), this,
                       static_cast<UINT>(id));
        m_buttons.push_back(std::move(button));
        m_results.push_back(kind.bit);
    }
    if (!m_buttons.empty()) {
        CRect client;
        GetClientRect(&client);
        const int n = static_cast<int>(m_buttons.size());
        // Centres the row. In a client 400 wide with margin 14 and width 70, two buttons start at
        // (400 - 14 - 140) / 2 = 123 and at 207, which leaves 123 on the right too.
        const int x0 = (client.Width() - m_margin * (n - 1) - n * m_buttonWidth) / 2;
        for (int i = 0; i < n; ++i)
            m_buttons[i]->MoveWindow(x0 + (m_margin + m_buttonWidth) * i,
                                     client.Height() - m_margin - m_buttonHeight, m_buttonWidth,
                                     m_buttonHeight);
    }
    const std::string iconFile = iconFileFor(icon);
    m_icon.setHandle(iconFile.empty() ? nullptr : getSvgIcon(iconFile));
    Invalidate(FALSE);
    if (validIcon(icon))
        MessageBeep(kIconKinds[icon].beep);
    // The first button starts focused: Enter and Space press it, Tab moves on.
    if (!m_buttons.empty())
        m_buttons.front()->SetFocus();
    else
        SetFocus();
    // FALSE keeps the focus set above; TRUE would let Windows give it to a control of its own
    // choice.
    return FALSE;
}

// Ends the box with the result of the focused button. If none has the focus the box stays open,
// since the base handler is not called.
void CUiDialogMessage::OnOK() {
    CWnd* focus = GetFocus();
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (focus == m_buttons[i].get()) {
            EndDialog(m_results[i]);
            return;
        }
}

void CUiDialogMessage::OnCancel() {
    // Yes and No without Cancel demand an answer, so Escape does nothing there. A box with OK
    // alone can be dismissed, and then returns 8 for Cancel, not 4.
    if (buttons == UiMessageOk || (buttons & UiMessageCancel))
        EndDialog(UiMessageCancel);
}

void CUiDialogMessage::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int m = m_margin;
    m_icon.draw(&dc, client.right - m_iconSize - m, m, client.right - m, m_iconSize + m, false);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&m_titleFont);
    dc.SetTextColor(RGB(255, 150, 0));
    // Ends the text one margin before the icon: with 400, 60 and 14 the text stops at 312 and the
    // icon starts at 326.
    const int right = client.right - client.left - m_iconSize - 2 * m;
    CRect titleRect(m, m, right, m + static_cast<int>(m_titlePx * 1.5));
    dc.DrawText(title, &titleRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);

    dc.SelectObject(&m_textFont);
    dc.SetTextColor(RGB(230, 230, 230));
    CRect textRect(m, 5 * m, right, 5 * m);
    // Draws nothing: it wraps the text at the given width and sets the rectangle to the size
    // needed.
    dc.DrawText(text, &textRect, DT_WORDBREAK | DT_CALCRECT);
    // The measuring may have moved the right edge, so the full width is put back before drawing.
    textRect.right = right;
    dc.DrawText(text, &textRect, DT_WORDBREAK);
    if (!details.empty()) {
        dc.FillSolidRect(m, textRect.bottom + 2 * m, client.right - 2 * m, 1,
                         kUiAccentColor.toColorRef());
        // One margin below the line: text from 70 to 110 with margin 14 puts the line at 138 and
        // the details at 152. They end one margin above the buttons, and text beyond that is
        // clipped.
        CRect detailsRect(m, textRect.top + 3 * m + textRect.Height(),
                          client.right - client.left - m, client.bottom - 2 * m - m_buttonHeight);
        dc.DrawText(details, &detailsRect, DT_WORDBREAK);
    }
}

// The child windows go with the dialog's window; their objects only after it.
void CUiDialogMessage::PostNcDestroy() {
    // Both lists go together, so their indexes keep matching and another DoModal would number its
    // buttons from 1000 again.
    m_buttons.clear();
    m_results.clear();
    CUiDialog::PostNcDestroy();
}

int uiMessageBox(const std::string& title, const std::string& text, const std::string& details,
                 UiMessageIcon icon, int buttons) {
    // Only known bits count: 32 alone is refused, while 33 shows just Yes.
    if ((buttons & kKnownButtons) == 0)
        return 0;
    CUiDialogMessage box;
    box.title = title;
    box.text = text;
    box.details = details;
    box.icon = icon;
    box.buttons = buttons;
    return static_cast<int>(box.DoModal());
}
