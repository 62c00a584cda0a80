#pragma once

#include "platform/window/Wnd.h"

// Push button and check box. Clicks reach the parent as WM_COMMAND with BN_CLICKED.
class CButton : public CWnd {
public:
    BOOL Create(const char* lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID);
    int GetCheck() const { return m_check; }
    void SetCheck(int nCheck);
    UINT GetState() const;
    UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paintDefault(CDC& dc);
    void click();
    int m_check = BST_UNCHECKED;
    bool m_pushed = false;
    bool m_pressing = false; // the mouse went down on the button and is held
    bool m_spaceDown = false;
};
