#pragma once

// The single-document frame, view and document, reduced to what the program uses.

#include "platform/window/CmdTarget.h"
#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CView;

class CDocument : public CCmdTarget {
public:
    ~CDocument() override;
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* lpszPathName);
    virtual void DeleteContents() {}
    virtual BOOL IsModified() { return m_modified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_modified = bModified != FALSE; }
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetTitle() const { return m_title; }
    void SetPathName(const std::string& path) { m_path = path; }
    const std::string& GetPathName() const { return m_path; }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& views() const { return m_views; }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, void* pHint = nullptr);

private:
    bool m_modified = false;
    std::string m_title;
    std::string m_path;
    std::vector<CView*> m_views;
};

class CView : public CWnd {
public:
    CView();
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, void* pHint);
    CDocument* m_pDocument = nullptr;

protected:
    virtual void OnDraw(CDC* pDC);
    void OnPaint();
};

// Identifier of the frame's view window.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW,
                   CWnd* pParentWnd = nullptr);
    BOOL LoadAccelTable(UINT nIDResource);
    HACCEL m_hAccelTable = nullptr;
    CView* GetActiveView() const { return m_activeView; }
    void SetActiveView(CView* pView) { m_activeView = pView; }
    CDocument* GetActiveDocument() const;
    // The view gets the client area, as the framework's layout gives it.
    virtual void RecalcLayout();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Commands go to the active view, its document, the frame and the application.
    BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnDestroy();
    UINT m_nIDResource = 0;

private:
    CView* m_activeView = nullptr;
};

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return m_exitCode; }
    // Runs the main loop until the quit message.
    virtual int Run();
    CWnd* m_pMainWnd = nullptr;
    int m_exitCode = 0;

    class CSingleDocTemplate* AddDocTemplate(std::unique_ptr<class CSingleDocTemplate> pTemplate);
    // A new document in the first template (creates frame and view the first time).
    void OnFileNew();

private:
    std::vector<std::unique_ptr<class CSingleDocTemplate>> m_templates;
};

CWinApp* AfxGetApp();
// InitInstance, Run and ExitInstance in the framework's order; the exit code.
int runApplication(CWinApp& app);

class CSingleDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CFrameWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;
    CSingleDocTemplate(UINT nIDResource, DocumentFactory document, FrameFactory frame,
                       ViewFactory view);
    ~CSingleDocTemplate();
    // nullptr makes a new document; the one document, frame and view are reused after that.
    CDocument* OpenDocumentFile(const char* lpszPathName);
    CDocument* document() const { return m_document.get(); }
    CFrameWnd* frame() const { return m_frame.get(); }
    CView* view() const { return m_view.get(); }

private:
    UINT m_nIDResource;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
    std::unique_ptr<CView> m_view;
};
