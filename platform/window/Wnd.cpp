#include "platform/window/Wnd.h"

#include "platform/window/Cursor.h"
#include "platform/window/Icon.h"
#include "platform/window/Services.h"
#include "platform/window/SystemState.h"

#include <algorithm>

using namespace platform::window;
using namespace platform::window::detail;

namespace {

bool isInSubtree(HWND hwnd, HWND root) {
    for (WindowData* data = lookup(hwnd); data; data = lookup(data->parent)) {
        if (data->handle == root)
            return true;
        if (data->topLevel)
            return false;
    }
    return false;
}

void sendDestroy(HWND hwnd) {
    send(hwnd, WM_DESTROY, 0, 0);
    if (WindowData* data = lookup(hwnd)) {
        const std::vector<HWND> children = data->children;
        for (HWND child : children)
            sendDestroy(child);
    }
}

void markDestroying(HWND hwnd) {
    if (WindowData* data = lookup(hwnd)) {
        data->destroying = true;
        for (HWND child : data->children)
            markDestroying(child);
    }
}

void removeSubtree(HWND hwnd) {
    WindowData* data = lookup(hwnd);
    if (!data)
        return;
    const std::vector<HWND> children = data->children;
    for (HWND child : children)
        removeSubtree(child);
    forgetWindow(hwnd);
    send(hwnd, WM_NCDESTROY, 0, 0);
    data = lookup(hwnd);
    if (!data)
        return;
    if (WindowData* parent = lookup(data->parent); parent && !data->topLevel) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    SystemState& s = state();
    if (data->topLevel) {
        s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), hwnd),
                          s.topLevels.end());
        if (s.host)
            s.host->destroyNative(hwnd);
    }
    if (CWnd* object = data->object) {
        object->m_hWnd = nullptr;
        if (s.mainWnd == object)
            s.mainWnd = nullptr;
        if (!data->owned)
            object->PostNcDestroy();
    }
    release(hwnd);
}

} // namespace

namespace platform::window::detail {

void forgetWindow(HWND hwnd) {
    SystemState& s = state();
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                   s.timers.end());
    if (s.tracking.hwnd == hwnd)
        s.tracking = {};
    if (s.underMouse == hwnd)
        s.underMouse = nullptr;
    if (s.lastClick.hwnd == hwnd)
        s.lastClick = {};
    if (s.focus == hwnd)
        s.focus = nullptr;
    if (s.capture == hwnd) {
        s.capture = nullptr;
        if (s.host)
            s.host->grabPointer(topLevelOf(hwnd), false);
    }
    if (s.activeTop == hwnd)
        s.activeTop = nullptr;
    for (HWND top : s.topLevels) {
        if (WindowData* data = lookup(top); data && data->top && data->top->lastFocus == hwnd)
            data->top->lastFocus = nullptr;
    }
    rescheduleTimers();
}

void setFocusTo(HWND hwnd) {
    SystemState& s = state();
    const HWND old = s.focus;
    if (old == hwnd)
        return;
    s.focus = hwnd;
    if (IsWindow(old))
        send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (!hwnd || s.focus != hwnd || !IsWindow(hwnd))
        return;
    const HWND top = topLevelOf(hwnd);
    if (WindowData* topData = lookup(top))
        topData->top->lastFocus = hwnd;
    send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(IsWindow(old) ? old : nullptr), 0);
    if (top != s.activeTop && s.host)
        s.host->activateNative(top);
}

void setCaptureTo(HWND hwnd) {
    SystemState& s = state();
    const HWND old = s.capture;
    if (old == hwnd)
        return;
    s.capture = hwnd;
    if (s.host) {
        if (old && topLevelOf(old) != topLevelOf(hwnd))
            s.host->grabPointer(topLevelOf(old), false);
        if (hwnd)
            s.host->grabPointer(topLevelOf(hwnd), true);
    }
    if (IsWindow(old))
        send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
}

} // namespace platform::window::detail

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // What derives from CWnd is gone by now: its map entries must not run.
    m_messageMap.clear();
    if (lookup(m_hWnd))
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    WindowData* data = lookup(hwnd);
    return data ? data->object : nullptr;
}

CWnd* platform::window::detail::windowOfHandle(HWND hwnd) {
    return CWnd::FromHandle(hwnd);
}

CScrollBar* platform::window::detail::scrollBarOfHandle(HWND hwnd) {
    return dynamic_cast<CScrollBar*>(CWnd::FromHandle(hwnd));
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char*, const char* lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (lookup(m_hWnd))
        return FALSE;
    CREATESTRUCT cs;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.id = static_cast<int>(nID);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = dwStyle;
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName;
    if (!PreCreateWindow(cs))
        return FALSE;
    const bool child = (cs.style & WS_CHILD) != 0;
    if (child && !lookup(cs.hwndParent))
        return FALSE;

    WindowData& data = allocate();
    data.object = this;
    data.topLevel = !child;
    data.parent = child ? cs.hwndParent : topLevelOf(cs.hwndParent);
    data.rect = CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
    data.id = cs.id;
    data.text = cs.lpszName ? cs.lpszName : "";
    data.style = cs.style & ~WS_VISIBLE;
    data.exStyle = cs.dwExStyle;
    m_hWnd = data.handle;
    const HWND self = m_hWnd;
    SystemState& s = state();
    if (child) {
        lookup(data.parent)->children.push_back(self);
    } else {
        data.top = std::make_unique<TopLevelState>();
        s.topLevels.push_back(self);
        if (s.host) {
            s.host->createNative(self, data.rect, data.style, data.exStyle, data.parent);
            s.host->setNativeTitle(self, data.text);
        }
    }
    if (WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::SendMessage(self, WM_NULL);
        if (lookup(self))
            DestroyWindow();
        return FALSE;
    }
    if (!lookup(self))
        return FALSE;
    const CRect created = lookup(self)->rect;
    ::SendMessage(self, WM_SIZE, SIZE_RESTORED, MAKELPARAM(created.Width(), created.Height()));
    if ((cs.style & WS_VISIBLE) && lookup(self))
        ShowWindow(SW_SHOW);
    return lookup(self) != nullptr;
}

BOOL CWnd::DestroyWindow() {
    const HWND self = m_hWnd;
    WindowData* data = lookup(self);
    if (!data || data->destroying)
        return FALSE;
    SystemState& s = state();
    // Owned top-level windows go first, as the framework's do.
    const std::vector<HWND> tops = s.topLevels;
    for (HWND top : tops) {
        if (WindowData* owned = lookup(top); owned && owned->parent == self && top != self) {
            if (CWnd* object = owned->object)
                object->DestroyWindow();
        }
    }
    if (isInSubtree(s.focus, self)) {
        data = lookup(self);
        setFocusTo(data && !data->topLevel && IsWindow(data->parent) ? data->parent : nullptr);
    }
    if (isInSubtree(s.capture, self))
        setCaptureTo(nullptr);
    data = lookup(self);
    if (!data || data->destroying)
        return FALSE;
    if (!data->topLevel && isVisibleChain(self)) {
        CRect area = data->rect;
        invalidate(data->parent, &area);
    }
    markDestroying(self);
    sendDestroy(self);
    removeSubtree(self);
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    WindowData* data = lookup(hwnd);
    if (!data || lookup(m_hWnd))
        return FALSE;
    // The template's stand-in object gives way to this one.
    std::unique_ptr<CWnd> previous = std::move(data->owned);
    if (data->object)
        data->object->m_hWnd = nullptr;
    data->object = this;
    m_hWnd = hwnd;
    if (state().mainWnd == previous.get() && previous)
        state().mainWnd = this;
    previous.reset();
    PreSubclassWindow();
    Invalidate();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    SystemState& s = state();
    MSG msg;
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    s.current.push_back(msg);
    struct Pop {
        ~Pop() { state().current.pop_back(); }
    } pop;
    if (auto it = m_messageMap.find(message); it != m_messageMap.end()) {
        auto handler = it->second; // the handler may destroy this window
        return handler(wParam, lParam);
    }
    // CWnd's own handlers all give the default processing but the command's, which first
    // looks for a command entry.
    if (message == WM_COMMAND && OnCommand(wParam, lParam))
        return 0;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::Default() {
    SystemState& s = state();
    if (s.current.empty())
        return 0;
    const MSG msg = s.current.back();
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowData* data = lookup(m_hWnd);
    if (!data)
        return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SETCURSOR:
        // The parent decides first; otherwise the arrow.
        if (!data->topLevel && ::SendMessage(data->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (!data->topLevel)
            return FALSE;
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    case WM_MOUSEWHEEL:
        return data->topLevel ? 0 : ::SendMessage(data->parent, message, wParam, lParam);
    case WM_CANCELMODE:
        if (state().capture == m_hWnd)
            setCaptureTo(nullptr);
        return 0;
    case WM_SETTEXT:
        if (data->topLevel && state().host)
            state().host->setNativeTitle(m_hWnd, data->text);
        return TRUE;
    default:
        return 0;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

CWnd* CWnd::GetParent() const {
    WindowData* data = lookup(m_hWnd);
    if (!data)
        return nullptr;
    if (data->topLevel && !(data->style & WS_POPUP))
        return nullptr;
    return FromHandle(data->parent);
}

CWnd* CWnd::GetOwner() const {
    WindowData* data = lookup(m_hWnd);
    return data ? FromHandle(data->parent) : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    return FromHandle(topLevelOf(m_hWnd));
}

CWnd* CWnd::GetDlgItem(int nID) const {
    WindowData* data = lookup(m_hWnd);
    if (!data)
        return nullptr;
    for (HWND child : data->children) {
        if (WindowData* c = lookup(child); c && c->id == nID)
            return c->object;
    }
    return nullptr;
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
    WindowData* data = lookup(m_hWnd);
    if (!data)
        return nullptr;
    if (nCmd == GW_CHILD)
        return data->children.empty() ? nullptr : FromHandle(data->children.front());
    if (nCmd != GW_HWNDNEXT || data->topLevel)
        return nullptr;
    WindowData* parent = lookup(data->parent);
    if (!parent)
        return nullptr;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), m_hWnd);
    if (it == siblings.end() || ++it == siblings.end())
        return nullptr;
    return FromHandle(*it);
}

int CWnd::GetDlgCtrlID() const {
    WindowData* data = lookup(m_hWnd);
    return data ? data->id : 0;
}

void CWnd::SetDlgCtrlID(int nID) {
    if (WindowData* data = lookup(m_hWnd))
        data->id = nID;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    if (!pWnd || pWnd->m_hWnd == m_hWnd)
        return FALSE;
    WindowData* data = lookup(pWnd->m_hWnd);
    return data && !data->topLevel && isInSubtree(pWnd->m_hWnd, m_hWnd);
}

DWORD CWnd::GetStyle() const {
    WindowData* data = lookup(m_hWnd);
    return data ? data->style : 0;
}

DWORD CWnd::GetExStyle() const {
    WindowData* data = lookup(m_hWnd);
    return data ? data->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
    WindowData* data = lookup(m_hWnd);
    if (!data)
        return FALSE;
    const DWORD before = data->style;
    data->style = (data->style & ~dwRemove) | dwAdd;
    return before != data->style;
}

void CWnd::SetIcon(HICON hIcon, BOOL) {
    WindowData* data = lookup(m_hWnd);
    if (data && data->topLevel && state().host)
        state().host->setNativeIcon(m_hWnd, platform::window::iconPicture(hIcon));
}

void CWnd::SetWindowText(const std::string& text) {
    WindowData* data = lookup(m_hWnd);
    if (!data)
        return;
    data->text = text;
    ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void CWnd::GetWindowText(std::string& text) const {
    text = GetWindowTextString();
}

std::string CWnd::GetWindowTextString() const {
    WindowData* data = lookup(m_hWnd);
    return data ? data->text : std::string();
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(GetWindowTextString().size());
}

void CWnd::SetDlgItemText(int nID, const std::string& text) {
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(text);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    if (WindowData* data = lookup(m_hWnd)) {
        data->font = pFont;
        if (bRedraw)
            Invalidate();
    }
}

CFont* CWnd::GetFont() const {
    WindowData* data = lookup(m_hWnd);
    return data ? data->font : nullptr;
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    WindowData* data = lookup(m_hWnd);
    *lpRect = data ? CRect(0, 0, data->rect.Width(), data->rect.Height()) : CRect();
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    WindowData* data = lookup(m_hWnd);
    if (!data) {
        *lpRect = CRect();
        return;
    }
    CRect rect = data->rect;
    if (!data->topLevel)
        rect.OffsetRect(clientOriginOnScreen(data->parent));
    *lpRect = rect;
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    const CPoint origin = clientOriginOnScreen(m_hWnd);
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    const CPoint origin = clientOriginOnScreen(m_hWnd);
    static_cast<CRect*>(lpRect)->OffsetRect(origin);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    const CPoint origin = clientOriginOnScreen(m_hWnd);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    const CPoint origin = clientOriginOnScreen(m_hWnd);
    static_cast<CRect*>(lpRect)->OffsetRect(-origin.x, -origin.y);
}

void CWnd::MapWindowPoints(const CWnd* pTo, LPRECT lpRect) const {
    CPoint delta = clientOriginOnScreen(m_hWnd);
    if (pTo)
        delta = delta - clientOriginOnScreen(pTo->m_hWnd);
    static_cast<CRect*>(lpRect)->OffsetRect(delta);
}

void CWnd::MapWindowPoints(const CWnd* pTo, LPPOINT lpPoint, UINT nCount) const {
    CPoint delta = clientOriginOnScreen(m_hWnd);
    if (pTo)
        delta = delta - clientOriginOnScreen(pTo->m_hWnd);
    for (UINT i = 0; i < nCount; ++i) {
        lpPoint[i].x += delta.x;
        lpPoint[i].y += delta.y;
    }
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (bRepaint)
        Invalidate();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    const HWND self = m_hWnd;
    WindowData* data = lookup(self);
    if (!data)
        return FALSE;
    const CRect before = data->rect;
    CRect after = before;
    if (!(nFlags & SWP_NOMOVE))
        after.MoveToXY(x, y);
    if (!(nFlags & SWP_NOSIZE)) {
        after.right = after.left + std::max(cx, 0);
        after.bottom = after.top + std::max(cy, 0);
    }
    if (!(nFlags & SWP_NOZORDER) && !data->topLevel) {
        auto& siblings = lookup(data->parent)->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
        auto where = siblings.end();
        if (pWndInsertAfter && pWndInsertAfter->m_hWnd) {
            auto it = std::find(siblings.begin(), siblings.end(), pWndInsertAfter->m_hWnd);
            if (it != siblings.end())
                where = it; // just below the given window
        }
        siblings.insert(where, self);
        invalidate(self, nullptr);
    }
    if (!(after == before)) {
        if (!data->topLevel) {
            invalidate(data->parent, &before);
            data->rect = after;
            invalidate(data->parent, &after);
        } else {
            data->rect = after;
            if (state().host)
                state().host->moveNative(self, after);
            if (after.Size() != before.Size())
                invalidate(self, nullptr);
        }
        if (after.TopLeft() != before.TopLeft())
            ::SendMessage(self, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
        if (lookup(self) && after.Size() != before.Size())
            ::SendMessage(self, WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.Width(), after.Height()));
    }
    if (lookup(self) && (nFlags & SWP_SHOWWINDOW))
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (lookup(self) && (nFlags & SWP_HIDEWINDOW))
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    WindowData* data = lookup(m_hWnd);
    if (!data)
        return;
    CRect area;
    if (!data->topLevel) {
        CWnd::FromHandle(data->parent)->GetClientRect(&area);
    } else {
        CWnd* owner = pAlternateOwner ? pAlternateOwner : FromHandle(data->parent);
        const MonitorInfo monitor = primaryMonitor();
        if (owner && owner->IsWindowVisible())
            owner->GetWindowRect(&area);
        else
            area = monitor.workArea;
    }
    CRect rect = data->rect;
    int x = area.left + (area.Width() - rect.Width()) / 2;
    int y = area.top + (area.Height() - rect.Height()) / 2;
    if (data->topLevel) {
        const CRect work = primaryMonitor().workArea;
        x = std::max(work.left, std::min(x, work.right - rect.Width()));
        y = std::max(work.top, std::min(y, work.bottom - rect.Height()));
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() {
    WindowData* data = lookup(m_hWnd);
    if (!data)
        return;
    if (data->topLevel) {
        if (state().host)
            state().host->activateNative(m_hWnd);
        return;
    }
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    const HWND self = m_hWnd;
    WindowData* data = lookup(self);
    if (!data)
        return FALSE;
    const BOOL wasVisible = (data->style & WS_VISIBLE) != 0;
    SystemState& s = state();
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        if (!data->topLevel) {
            CRect area = data->rect;
            invalidate(data->parent, &area);
        }
        data->style &= ~WS_VISIBLE;
        if (isInSubtree(s.capture, self))
            setCaptureTo(nullptr);
        if (data->topLevel && s.host)
            s.host->showNative(self, false, false);
        return TRUE;
    }
    if (nCmdShow == SW_SHOWMAXIMIZED && data->topLevel) {
        const CRect work = primaryMonitor().workArea;
        data->style |= WS_MAXIMIZE;
        SetWindowPos(nullptr, work.left, work.top, work.Width(), work.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        data = lookup(self);
        if (!data)
            return FALSE;
    }
    data->style |= WS_VISIBLE;
    if (data->topLevel && s.host)
        s.host->showNative(self, true, nCmdShow != SW_SHOWNOACTIVATE);
    invalidate(self, nullptr);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return isVisibleChain(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    const HWND self = m_hWnd;
    WindowData* data = lookup(self);
    if (!data)
        return FALSE;
    const BOOL wasDisabled = (data->style & WS_DISABLED) != 0;
    if (wasDisabled == !bEnable)
        return wasDisabled;
    SystemState& s = state();
    if (bEnable) {
        data->style &= ~WS_DISABLED;
    } else {
        data->style |= WS_DISABLED;
        if (isInSubtree(s.capture, self))
            setCaptureTo(nullptr);
        if (!data->topLevel && isInSubtree(s.focus, self))
            setFocusTo(nullptr);
    }
    data = lookup(self);
    if (data && data->topLevel && s.host)
        s.host->setNativeEnabled(self, bEnable != FALSE);
    ::SendMessage(self, WM_ENABLE, bEnable, 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    WindowData* data = lookup(m_hWnd);
    return data && !(data->style & WS_DISABLED);
}

void CWnd::Invalidate(BOOL) {
    invalidate(m_hWnd, nullptr);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL) {
    if (lpRect) {
        const CRect rect(*lpRect);
        invalidate(m_hWnd, &rect);
    } else {
        invalidate(m_hWnd, nullptr);
    }
}

void CWnd::ValidateRect(LPCRECT lpRect) {
    WindowData* top = lookup(topLevelOf(m_hWnd));
    if (!top)
        return;
    CRect area = windowRectInTopLevel(m_hWnd);
    if (!lookup(m_hWnd)->topLevel)
        area = CRect(clientOriginInTop(m_hWnd), area.Size());
    if (lpRect) {
        CRect part(*lpRect);
        part.OffsetRect(area.TopLeft());
        area.IntersectRect(area, part);
    }
    const cairo_rectangle_int_t r{area.left, area.top, area.Width(), area.Height()};
    cairo_region_subtract_rectangle(top->top->invalid, &r);
}

void CWnd::UpdateWindow() {
    const HWND top = topLevelOf(m_hWnd);
    if (state().host && hasInvalidArea(top))
        state().host->updateNative(top);
}

void CWnd::RedrawWindow() {
    Invalidate();
    UpdateWindow();
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
    return FromHandle(state().focus);
}

CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture() {
    return FromHandle(state().capture);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*) {
    if (!lookup(m_hWnd))
        return 0;
    SystemState& s = state();
    // The framework raises intervals below 10 ms to 10 ms.
    const UINT interval = std::max<UINT>(nElapse, 10);
    const std::int64_t due = nowMs() + interval;
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const Timer& t) { return t.hwnd == m_hWnd && t.id == nIDEvent; });
    if (it != s.timers.end()) {
        it->interval = interval;
        it->due = due;
    } else {
        s.timers.push_back({m_hWnd, nIDEvent, interval, due});
    }
    rescheduleTimers();
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    SystemState& s = state();
    const auto before = s.timers.size();
    s.timers.erase(
        std::remove_if(s.timers.begin(), s.timers.end(),
                       [&](const Timer& t) { return t.hwnd == m_hWnd && t.id == nIDEvent; }),
        s.timers.end());
    rescheduleTimers();
    return s.timers.size() != before;
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (lParam || code == 0)
        return OnCmdMsg(id, code);
    // Menus and accelerators carry code 0 or 1 and no control; both run ON_COMMAND entries.
    // A notification sent without its control still reaches its own entry first.
    return OnCmdMsg(id, code) || OnCmdMsg(id, 0);
}
