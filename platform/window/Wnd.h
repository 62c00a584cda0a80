#pragma once

#include "platform/window/CmdTarget.h"
#include "platform/window/MessageCrackers.h"
#include "platform/window/Messages.h"
#include "platform/window/WinApi.h"
#include "platform/window/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class CDC;
class CFont;
class CWnd;
class CScrollBar;

// The base of every window. Only top-level windows have a native peer in the host; every
// child is a lightweight window of this layer, reached through a weak handle.
class CWnd : public CCmdTarget {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The window object behind a handle, or nullptr for a destroyed window.
    static CWnd* FromHandle(HWND hwnd);

    // A child when style has WS_CHILD (rect in the parent's client coordinates); otherwise a
    // top-level window owned by pParentWnd (rect in screen coordinates).
    virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                  DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL DestroyWindow();
    // Attaches this object to a window made by a dialog template, replacing its object.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The framework's default handling of the message being processed.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow() {}
    virtual void PostNcDestroy() {}

    // Tree and identity.
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int nID) const;
    // GW_CHILD: the first child; GW_HWNDNEXT: the next sibling; both in creation order.
    CWnd* GetWindow(UINT nCmd) const;
    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int nID);
    BOOL IsChild(const CWnd* pWnd) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    // A top-level window's icon on the desktop; one picture serves both sizes, the desktop
    // scales it. Child windows have none.
    void SetIcon(HICON hIcon, BOOL bBigIcon);

    // Text.
    void SetWindowText(const std::string& text);
    void GetWindowText(std::string& text) const;
    std::string GetWindowTextString() const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, const std::string& text);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // Geometry.
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(const CWnd* pTo, LPRECT lpRect) const;
    void MapWindowPoints(const CWnd* pTo, LPPOINT lpPoint, UINT nCount) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void BringWindowToTop();

    // State.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;

    // Painting.
    // bErase changes nothing: every paint erases first (Paint.cpp).
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    void RedrawWindow();

    // Input.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // The program's own messages, mapped per window as the message map does.
    template <class T> void mapMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
        T* self = static_cast<T*>(this);
        m_messageMap[message] = [self, handler](WPARAM w, LPARAM l) {
            return (self->*handler)(w, l);
        };
    }
    void mapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
        m_messageMap[message] = std::move(handler);
    }
    // A standard message to its handler with typed arguments, such as
    // mapHandler<WM_SIZE>(&CMyWnd::OnSize). A later entry replaces an earlier one, so a derived
    // class maps after its base; what no entry takes gets CWnd's own handler.
    template <UINT Message, class T, class Fn>
    requires platform::window::HandlerFor<Message, Fn>
    void mapHandler(Fn T::*handler) {
        T* self = static_cast<T*>(this);
        m_messageMap[Message] = [self, handler](WPARAM w, LPARAM l) {
            if (auto result = platform::window::crackInto<Message>(*self, handler, w, l))
                return *result;
            return static_cast<CWnd*>(self)->DefWindowProc(Message, w, l);
        };
    }

protected:
    // The standard handlers with the framework's names, for a mapped handler (mapHandler) to
    // call by name: each gives the default processing, OnCommand after the command entries.
    // A message no map entry takes gets the same.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseHover(UINT nFlags, CPoint point);
    void OnMouseLeave();
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    void OnEnable(BOOL bEnable);
    void OnClose();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnCaptureChanged(CWnd* pWnd);
    // A modal window opens: a press or drag in progress ends. The default lets go of the
    // capture.
    void OnCancelMode();
    UINT OnGetDlgCode();
    // Owner-draw items of this control, reflected from the parent as the framework does.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

private:
    std::unordered_map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messageMap;
    friend class CDialog;
};

// A scroll bar as the framework's handlers name it; the trackbar passes itself as one.
class CScrollBar : public CWnd {};
