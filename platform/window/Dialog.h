#pragma once

#include "platform/window/Dc.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/Wnd.h"

#include <string>

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds the template's control to the program's object (first exchange only).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(const platform::window::DialogTemplate* dialogTemplate,
                     CWnd* pParentWnd = nullptr);

    // Runs the dialog with its owner disabled; returns the EndDialog value or -1.
    virtual std::intptr_t DoModal();
    // A modeless dialog.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void MapDialogRect(LPRECT lpRect) const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl();
    void PrevDlgCtrl();
    BOOL IsDialogMessage(MSG* pMsg);
    bool isModal() const { return m_modal; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    void OnClose();
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    void mapDialogMessages();
    BOOL createFromTemplate(CWnd* owner, bool modal);
    void moveFocus(bool forward);
    int defaultButtonId() const;

    const platform::window::DialogTemplate* m_template = nullptr;
    CFont m_dialogFont;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = -1;
    bool m_controlsBound = false;
};

// The extended dialog adds nothing the program uses beyond the dialog itself.
class CDialogEx : public CDialog {
public:
    using CDialog::CDialog;
};
