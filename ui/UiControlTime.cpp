/*
 * Edits a time by overwriting one digit at a time. The window text holds the last accepted value
 * and m_shown the one on display, which may be ahead of it while the user types. A click starts
 * the editing and the blinking caret; PreTranslateMessage then feeds keys to handleKey, where a
 * digit is taken only if the whole time stays valid. Enter or a loss of focus leads to commit,
 * which lends m_shown to the parent and stores what comes back; Escape leads to cancel, which
 * returns to the window text.
 */
#include "ui/UiControlTime.h"

#include "platform/window/MessagePayload.h"
#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/MainWindowKeys.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr UINT_PTR kCaretTimer = 0;
constexpr UINT kCaretBlinkMs = 500;
constexpr int kLastCharacter = 7;

// Needs two digits at that place, which isValidTime checks first. "07:45:30" at 3 gives 4 * 10 + 5
// = 45.
int twoDigits(const std::string& text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The keys the box edits by, pressed without a modifier: they stay the box's even where the
// main window has a shortcut on them.
bool isEditingKey(UINT key) {
    const bool modified =
        GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0;
    if (modified)
        return false;
    switch (key) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
        return true;
    default:
        return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
    }
}

} // namespace

CUiControlTime::CUiControlTime() : m_fontPixels(scaledPixels(kUiControlFontSize)) {
    mapHandler<WM_PAINT>(&CUiControlTime::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlTime::OnEraseBkgnd);
    mapHandler<WM_LBUTTONDOWN>(&CUiControlTime::OnLButtonDown);
    mapHandler<WM_TIMER>(&CUiControlTime::OnTimer);
    mapHandler<WM_KILLFOCUS>(&CUiControlTime::OnKillFocus);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
}

void CUiControlTime::setMaxHours(int hours) {
    // Two digits hold no more than 99. The text on display is not checked again here; commit and
    // cancel measure it against the new limit.
    m_maxHours = std::clamp(hours, 0, 99);
}

bool CUiControlTime::isValidTime(const std::string& text, int maxHours) {
    // The length is checked first, since the rest reads fixed positions up to 7.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return twoDigits(text, 0) <= maxHours && twoDigits(text, 3) <= 59 && twoDigits(text, 6) < 60;
}

bool CUiControlTime::setText(const std::string& text) {
    if (!isValidTime(text, m_maxHours))
        return false;
    SetWindowText(text);
    m_shown = text;
    m_caret = 0;
    Invalidate(FALSE);
    return true;
}

// Leaves the window text alone, unlike setText, so cancel still returns to the last accepted time.
bool CUiControlTime::setShownText(const std::string& text) {
    if (!isValidTime(text, m_maxHours))
        return false;
    m_shown = text;
    m_caret = 0;
    Invalidate(FALSE);
    return true;
}

void CUiControlTime::getTime(int& hours, int& minutes, int& seconds) const {
    hours = twoDigits(m_shown, 0);
    minutes = twoDigits(m_shown, 3);
    seconds = twoDigits(m_shown, 6);
}

BOOL CUiControlTime::PreTranslateMessage(MSG* msg) {
    takeDoubleClickAsPress(this, msg);
    // Every key belongs to the box but for the main window's shortcuts, so that a click in
    // the box does not leave Ctrl+S or Space dead.
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
        const auto key = static_cast<UINT>(msg->wParam);
        if (!isEditingKey(key) && offerKeyToMainWindow(*this, msg))
            return TRUE;
        handleKey(key);
        // TRUE ends the message here, so the key is neither translated into a character nor
        // dispatched.
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CUiControlTime::stepCaret(int direction) {
    m_caret = std::clamp(m_caret + direction, 0, kLastCharacter);
    // The colons sit at 2 and 5, so a step that lands on one goes on: from 1 to the right gives 2,
    // then 3. Positions 0 and 7 are digits, so the clamp cannot leave the caret on a colon.
    if (m_shown[m_caret] == ':')
        m_caret = std::clamp(m_caret + direction, 0, kLastCharacter);
}

void CUiControlTime::handleKey(UINT key) {
    switch (key) {
    case VK_RETURN:
        commit();
        // Returns without the repaint below, because commit asks for its own and the parent may
        // have destroyed the window meanwhile.
        return;
    case VK_ESCAPE:
        cancel();
        return;
    case VK_END:
        m_caret = kLastCharacter;
        break;
    case VK_HOME:
        m_caret = 0;
        break;
    case VK_LEFT:
        stepCaret(-1);
        break;
    case VK_RIGHT:
        stepCaret(1);
        break;
    default:
        break;
    }
    // The key codes of the digit row equal the characters '0' to '9'; those of the number pad must
    // be shifted.
    if (key >= '0' && key <= '9')
        typeDigit(static_cast<char>(key));
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        typeDigit(static_cast<char>('0' + (key - VK_NUMPAD0)));
    Invalidate(FALSE);
}

void CUiControlTime::typeDigit(char digit) {
    std::string candidate = m_shown;
    candidate[m_caret] = digit;
    // With a limit of 23, typing 2 at the start of "19:00:00" would give 29 hours, so both text
    // and caret stay as they were.
    if (!isValidTime(candidate, m_maxHours))
        return;
    m_shown = candidate;
    stepCaret(1);
}

void CUiControlTime::OnLButtonDown(UINT, CPoint) {
    // A further click while editing must not send the caret back to the start.
    if (m_editing)
        return;
    m_editing = true;
    m_caretVisible = true;
    m_caret = 0;
    SetTimer(kCaretTimer, kCaretBlinkMs, nullptr);
    SetFocus();
    Invalidate(FALSE);
}

void CUiControlTime::OnTimer(UINT_PTR id) {
    if (id != kCaretTimer)
        return;
    m_caretVisible = !m_caretVisible;
    Invalidate(FALSE);
}

void CUiControlTime::OnKillFocus(CWnd* newWnd) {
    CWnd::OnKillFocus(newWnd);
    commit();
}

void CUiControlTime::commit() {
    // A parent that answers with a message box takes the focus from here; that loss of
    // focus is no second commit of the same text.
    if (m_committing)
        return;
    m_editing = false;
    KillTimer(kCaretTimer);
    if (CWnd* parent = GetParent()) {
        m_committing = true;
        // The parent gets a pointer to m_shown itself and can change the text, so it is checked
        // again below.
        parent->SendMessage(UWM_VALUE_COMMITTED, platform::window::lentW(&m_shown),
                            platform::window::lentL(this));
        m_committing = false;
    }
    // The window may be gone after the parent's handler. Otherwise setText makes the text the
    // accepted one and puts the caret back to 0.
    if (IsWindow(m_hWnd) && !setText(std::string(m_shown)))
        setText("00:00:00"); // the parent left something unusable behind
}

void CUiControlTime::cancel() {
    m_editing = false;
    KillTimer(kCaretTimer);
    const std::string committed = GetWindowTextString();
    // Restored before the focus moves: giving it to the parent brings OnKillFocus and with it
    // commit, which must find the old time and not the abandoned one.
    m_shown = isValidTime(committed, m_maxHours) ? committed : "00:00:00";
    Invalidate(FALSE);
    if (CWnd* parent = GetParent())
        parent->SetFocus();
}

void CUiControlTime::OnPaint() {
    CPaintDC dc(this);
    auto [face, border, text] = fieldColors(m_editing);
    CRect client(clientRectOf(this));
    drawBox(&dc, client, border, CColorPair(face), 1, 0, 1.0);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    if (m_editing && m_caretVisible) {
        // Repeats the centring of DrawText below, so the block lies behind its digit. In a client
        // 100 wide, a text of 60 starts at 20; with 22 pixels before the caret, the block starts
        // at 42.
        const int left = client.left + (client.Width() - dc.GetTextExtent(m_shown).cx) / 2;
        const int x = left + dc.GetTextExtent(m_shown.substr(0, m_caret)).cx;
        const int width = dc.GetTextExtent(m_shown.substr(m_caret, 1)).cx;
        const int inset = static_cast<int>(4 * kUiControlMargin);
        CColor block = text;
        darkenColor(block);
        // Filled before the text is drawn, or it would cover the digit.
        dc.FillSolidRect(x, client.top + inset, width, client.Height() - 2 * inset,
                         block.toColorRef());
    }
    dc.SetTextColor(text.toColorRef());
    dc.DrawText(m_shown, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
