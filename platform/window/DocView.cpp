#include "platform/window/DocView.h"

#include "platform/window/Accelerators.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace {
CWinApp*& currentApp() {
    static CWinApp* app = nullptr;
    return app;
}
} // namespace

CDocument::~CDocument() {
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_path.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* lpszPathName) {
    DeleteContents();
    m_path = lpszPathName ? lpszPathName : "";
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::AddView(CView* pView) {
    if (std::find(m_views.begin(), m_views.end(), pView) == m_views.end())
        m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
    if (pView->m_pDocument == this)
        pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, void* pHint) {
    for (CView* view : m_views) {
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
    }
}

CView::CView() {
    mapHandler<WM_PAINT>(&CView::OnPaint);
}

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, void*) {
    Invalidate();
}

void CView::OnDraw(CDC*) {}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

CFrameWnd::CFrameWnd() {
    mapHandler<WM_SIZE>(&CFrameWnd::OnSize);
    mapHandler<WM_SETFOCUS>(&CFrameWnd::OnSetFocus);
    mapHandler<WM_DESTROY>(&CFrameWnd::OnDestroy);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd) {
    m_nIDResource = nIDResource;
    const CRect work = platform::window::primaryMonitor().workArea;
    CRect rect(work.left + work.Width() / 8, work.top + work.Height() / 8,
               work.right - work.Width() / 8, work.bottom - work.Height() / 8);
    if (!CreateEx(0, nullptr, nullptr, dwDefaultStyle & ~WS_VISIBLE, rect, pParentWnd, 0))
        return FALSE;
    LoadAccelTable(nIDResource);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(UINT nIDResource) {
    m_hAccelTable = LoadAccelerators(nIDResource);
    return m_hAccelTable != nullptr;
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_activeView ? m_activeView->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout() {
    if (m_activeView && m_activeView->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_activeView->MoveWindow(&client);
    }
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    return m_hAccelTable && TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode) {
    if (m_activeView && m_activeView->OnCmdMsg(nID, nCode))
        return TRUE;
    if (CDocument* document = GetActiveDocument(); document && document->OnCmdMsg(nID, nCode))
        return TRUE;
    if (CCmdTarget::OnCmdMsg(nID, nCode))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode);
}

void CFrameWnd::OnSize(UINT, int, int) {
    RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*) {
    if (m_activeView && m_activeView->m_hWnd)
        m_activeView->SetFocus();
}

void CFrameWnd::OnDestroy() {
    // The main window's end is the application's end.
    if (AfxGetMainWnd() == this)
        PostQuitMessage(0);
    CWnd::OnDestroy();
}

CWinApp::CWinApp() {
    currentApp() = this;
}

CWinApp::~CWinApp() {
    m_templates.clear();
    if (currentApp() == this)
        currentApp() = nullptr;
}

CSingleDocTemplate* CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> pTemplate) {
    m_templates.push_back(std::move(pTemplate));
    return m_templates.back().get();
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

int CWinApp::Run() {
    // The host ends the loop on the quit message too.
    if (platform::window::Host* host = platform::window::host())
        host->runLoop([this] { return IsWindow(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr); });
    return ExitInstance();
}

CWinApp* AfxGetApp() {
    return currentApp();
}

int runApplication(CWinApp& app) {
    if (!app.InitInstance())
        return app.ExitInstance();
    return app.Run();
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, DocumentFactory document,
                                       FrameFactory frame, ViewFactory view)
    : m_nIDResource(nIDResource), m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)), m_makeView(std::move(view)) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_frame && m_frame->m_hWnd)
        m_frame->DestroyWindow();
    m_view.reset();
    m_frame.reset();
    m_document.reset();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* lpszPathName) {
    const bool first = !m_document;
    if (first) {
        m_document = m_makeDocument();
        m_frame = m_makeFrame();
        if (!m_frame->LoadFrame(m_nIDResource)) {
            m_frame.reset();
            m_document.reset();
            return nullptr;
        }
        m_view = m_makeView();
        m_document->AddView(m_view.get());
        CRect client;
        m_frame->GetClientRect(&client);
        if (!m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, m_frame.get(),
                            AFX_IDW_PANE_FIRST)) {
            m_frame->DestroyWindow();
            return nullptr;
        }
        m_frame->SetActiveView(m_view.get());
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) {
            app->m_pMainWnd = m_frame.get();
            AfxSetMainWnd(m_frame.get());
        }
    }
    const BOOL loaded =
        lpszPathName ? m_document->OnOpenDocument(lpszPathName) : m_document->OnNewDocument();
    if (!loaded)
        return nullptr;
    if (first)
        m_view->OnInitialUpdate();
    return m_document.get();
}
