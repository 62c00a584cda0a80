/*
 * Builds dialogs from templates, runs them modally or modelessly, and gives them keyboard
 * navigation. DoModal and Create both go through createFromTemplate, which makes the window
 * hidden, adds the controls and sends WM_INITDIALOG; the callers show it afterwards. During a
 * modal run the owner is disabled and a nested message loop turns until EndDialog sets m_ended or
 * the window is gone. Enter, Escape and the close request all become WM_COMMAND, so OnCommand is
 * the one place that leads to OnOK and OnCancel.
 */
#include "platform/window/Dialog.h"

#include "platform/window/Button.h"
#include "platform/window/ComboBox.h"
#include "platform/window/Edit.h"
#include "platform/window/SliderCtrl.h"
#include "platform/window/Static.h"
#include "platform/window/StockLook.h"
#include "platform/window/SystemState.h"

#include <algorithm>

using namespace platform::window;

namespace {

// Matches built-in class names without regard to case, but hands the original spelling to
// makeWindowOfClass. A class nobody knows still yields a plain CWnd, so the result is never null
// and createFromTemplate can use it unchecked.
std::unique_ptr<CWnd> makeItem(const std::string& windowClass) {
    std::string name = windowClass;
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name == "button")
        return std::make_unique<CButton>();
    if (name == "static")
        return std::make_unique<CStatic>();
    if (name == "edit")
        return std::make_unique<CEdit>();
    if (name == "combobox")
        return std::make_unique<CComboBox>();
    if (name == "msctls_trackbar32")
        return std::make_unique<CSliderCtrl>();
    if (auto custom = makeWindowOfClass(windowClass))
        return custom;
    return std::make_unique<CWnd>();
}

// A null window counts as style 0 and is refused. A control needs WS_TABSTOP and WS_VISIBLE and
// must lack WS_DISABLED, so a hidden or disabled tab stop is passed over.
bool canTakeFocus(CWnd* wnd) {
    // The dialog itself may not be shown yet; the control's own flags decide.
    const DWORD style = wnd ? wnd->GetStyle() : 0;
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The modal dialogs running now, innermost last.
std::vector<HWND>& runningModals() {
    static std::vector<HWND> modals;
    return modals;
}

// A dialog given no parent belongs to the innermost modal dialog running, else to the main
// window, so that whatever lies beneath it takes no input while it runs.
CWnd* defaultOwner() {
    // The list holds handles, not pointers, so an entry that no longer maps to a CWnd is skipped
    // and the next outer dialog is tried.
    for (auto it = runningModals().rbegin(); it != runningModals().rend(); ++it) {
        if (CWnd* modal = CWnd::FromHandle(*it))
            return modal;
    }
    return AfxGetMainWnd();
}

// A press or drag under way ends before a modal window takes the mouse.
void cancelMouseMode() {
    if (const HWND capture = ::GetCapture()) {
        ::SendMessage(capture, WM_CANCELMODE, 0, 0);
        ::ReleaseCapture();
    }
}

// Returns a copy in the order of the parent's child list, which is also the tab order. Handlers
// triggered while a caller walks the result can change the parent's own list without upsetting the
// loop.
std::vector<CWnd*> childrenOf(const CWnd& parent) {
    std::vector<CWnd*> result;
    if (auto* data = detail::lookup(parent.m_hWnd)) {
        for (HWND child : data->children) {
            if (CWnd* wnd = CWnd::FromHandle(child))
                result.push_back(wnd);
        }
    }
    return result;
}

} // namespace

// UpdateData runs the exchange again on each call, so a control that already has a window is left
// alone; only the first pass binds it.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd)
        return;
    rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value) {
    CWnd* item = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (!item)
        return;
    if (pDX->m_bSaveAndValidate)
        item->GetWindowText(value);
    else
        item->SetWindowText(value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    CWnd* item = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (!item)
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(item->SendMessage(BM_GETCHECK));
    else
        item->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
    mapDialogMessages();
}

CDialog::CDialog(const DialogTemplate* dialogTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_template(dialogTemplate) {
    mapDialogMessages();
}

void CDialog::mapDialogMessages() {
    mapHandler<WM_COMMAND>(&CDialog::OnCommand);
    mapHandler<WM_CLOSE>(&CDialog::OnClose);
    mapHandler<WM_ERASEBKGND>(&CDialog::OnEraseBkgnd);
}

// Returns FALSE when the template is unknown, the window can't be made, or the dialog is destroyed
// during initialization. Resetting m_ended and m_result here lets the same object be run again.
BOOL CDialog::createFromTemplate(CWnd* owner, bool modal) {
    const DialogTemplate* source = m_template ? m_template : findDialogTemplate(m_nIDTemplate);
    if (!source)
        return FALSE;
    m_modal = modal;
    m_ended = false;
    m_result = -1;
    const CRect size = dialogUnitsToPixels(CRect(0, 0, source->cx, source->cy));
    // A modeless child dialog (a panel) lives inside its parent window, at its top left.
    const bool inParent = !modal && (source->style & WS_CHILD) && owner;
    // WS_VISIBLE is stripped in both cases so that nothing appears before the controls exist.
    // Unless the dialog is a panel in its parent, WS_CHILD is also replaced by WS_POPUP, making it
    // a window of its own.
    const DWORD style = inParent ? (source->style & ~WS_VISIBLE)
                                 : (source->style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
    if (!CreateEx(source->exStyle, nullptr, source->caption.c_str(), style,
                  CRect(0, 0, size.Width(), size.Height()), owner, 0))
        return FALSE;
    const HWND self = m_hWnd;
    if (!inParent)
        CenterWindow();
    // CreatePointFont counts in tenths of a point, so a template size of 8 is passed as 80.
    m_dialogFont.CreatePointFont(source->fontPointSize * 10, source->fontFace.c_str());
    SetFont(&m_dialogFont, FALSE);
    for (const DialogItemTemplate& item : source->items) {
        std::unique_ptr<CWnd> control = makeItem(item.windowClass);
        // CRect takes corners, so the size is added to the position: x 7 with cx 50 gives left 7
        // and right 57 in dialog units, before conversion to pixels.
        const CRect rect =
            dialogUnitsToPixels(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy));
        if (!control->CreateEx(item.exStyle, item.windowClass.c_str(), item.text.c_str(),
                               item.style | WS_CHILD, rect, this, static_cast<UINT>(item.id)))
            continue;
        control->SetFont(&m_dialogFont, FALSE);
        // The control's window data takes ownership, so the control outlives this loop. std::move
        // is only a cast, so control still holds its pointer when its handle is read for the
        // lookup. A control whose CreateEx failed is freed by the continue instead.
        detail::lookup(control->m_hWnd)->owned = std::move(control);
    }
    m_controlsBound = false;
    // A nonzero answer asks for the default focus; an OnInitDialog that has set the focus itself
    // returns FALSE. The handler may also destroy the dialog, hence the check on the handle saved
    // earlier.
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG);
    if (!IsWindow(self))
        return FALSE;
    // A panel made inside its parent leaves the keyboard focus where it is.
    if (focusDefault && !inParent) {
        for (CWnd* child : childrenOf(*this)) {
            if (canTakeFocus(child)) {
                child->SetFocus();
                break;
            }
        }
    }
    return TRUE;
}

std::intptr_t CDialog::DoModal() {
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : defaultOwner();
    const HWND ownerHandle = owner ? owner->m_hWnd : nullptr;
    cancelMouseMode();
    // Only an owner that was enabled is disabled here and enabled again later. One already
    // disabled, for example by another modal dialog, keeps that state.
    const bool disableOwner = owner && owner->IsWindowEnabled();
    if (disableOwner)
        owner->EnableWindow(FALSE);
    if (!createFromTemplate(owner, true)) {
        if (disableOwner && IsWindow(ownerHandle))
            owner->EnableWindow(TRUE);
        m_modal = false;
        return -1;
    }
    const HWND self = m_hWnd;
    runningModals().push_back(self);
    // OnInitDialog may already have called EndDialog. The dialog is then never shown and the loop
    // is skipped, but the cleanup below still runs and the result is returned.
    if (!m_ended) {
        ShowWindow(SW_SHOW);
        runModalLoop([this, self] { return m_ended || !IsWindow(self); });
    }
    std::erase(runningModals(), self);
    // The owner comes back before the dialog goes, so that it is what becomes active.
    if (disableOwner && IsWindow(ownerHandle))
        owner->EnableWindow(TRUE);
    if (IsWindow(self)) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    if (IsWindow(ownerHandle) && platform::window::host())
        platform::window::host()->activateNative(ownerHandle);
    m_modal = false;
    // A window destroyed without EndDialog gives -1, the same value as a failed creation.
    return m_ended ? m_result : -1;
}

// A zero template ID or null parent keeps what the constructor stored, and a template given by
// pointer wins over the ID.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    if (nIDTemplate)
        m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const DialogTemplate* source = m_template ? m_template : findDialogTemplate(m_nIDTemplate);
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    // A WS_CHILD template must sit inside the given parent itself, not inside that parent's
    // top-level window.
    if (source && (source->style & WS_CHILD) && m_pParentWnd)
        owner = m_pParentWnd;
    if (!createFromTemplate(owner, false))
        return FALSE;
    if (source && (source->style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Destroys nothing, so it can be called from the dialog's own handlers. In the modal case
// DoModal's loop sees m_ended and does the teardown; a modeless dialog is just hidden and its
// window remains.
void CDialog::EndDialog(int nResult) {
    m_result = nResult;
    m_ended = true;
    if (!m_modal)
        ShowWindow(SW_HIDE);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    m_controlsBound = true;
    return TRUE;
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
    *lpRect = dialogUnitsToPixels(*lpRect);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl)
        pWndCtrl->SetFocus();
}

// Walks the children once, wrapping round, and stops at the first that can take the focus. With
// four children and the focus on index 3 it tries 0, 1, 2, then 3 itself. If the focus is
// elsewhere, start is n - 1, so the walk begins at index 0. With no children the loop never runs,
// so the wrapped n - 1 is not used.
void CDialog::moveFocus(bool forward) {
    std::vector<CWnd*> order = childrenOf(*this);
    if (!forward)
        std::reverse(order.begin(), order.end());
    CWnd* focus = GetFocus();
    auto current = std::find(order.begin(), order.end(), focus);
    const std::size_t n = order.size();
    const std::size_t start = current == order.end() ? n - 1 : std::size_t(current - order.begin());
    for (std::size_t step = 1; step <= n; ++step) {
        CWnd* candidate = order[(start + step) % n];
        if (canTakeFocus(candidate)) {
            candidate->SetFocus();
            return;
        }
    }
}

void CDialog::NextDlgCtrl() {
    moveFocus(true);
}

void CDialog::PrevDlgCtrl() {
    moveFocus(false);
}

// Picks the button Enter stands for: a focused push button first, then the child that reports
// itself as default, then IDOK. The style test keeps check boxes and radio buttons from being
// pressed by Enter.
int CDialog::defaultButtonId() const {
    CWnd* focus = GetFocus();
    if (focus && IsChild(focus) && (focus->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
        const DWORD type = focus->GetStyle() & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW)
            return focus->GetDlgCtrlID();
    }
    for (CWnd* child : childrenOf(*this)) {
        if ((child->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON))
            return child->GetDlgCtrlID();
    }
    return IDOK;
}

// FALSE means the message belongs to another window and is still to be handled. TRUE means it was
// consumed or already dispatched here, so the caller must not dispatch it again.
BOOL CDialog::IsDialogMessage(MSG* pMsg) {
    CWnd* target = FromHandle(pMsg->hwnd);
    if (!target || (target != this && !IsChild(target)))
        return FALSE;
    if (pMsg->message == WM_KEYDOWN) {
        const UINT code = static_cast<UINT>(
            target->SendMessage(WM_GETDLGCODE, pMsg->wParam, reinterpret_cast<LPARAM>(pMsg)));
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (pMsg->wParam) {
            case VK_TAB:
                // This break leaves only the switch, so a control that wants Tab receives it
                // through the normal dispatch below.
                if (code & DLGC_WANTTAB)
                    break;
                // GetKeyState is negative while the key is down, so Shift+Tab passes false and
                // moves backwards.
                moveFocus(GetKeyState(VK_SHIFT) >= 0);
                return TRUE;
            case VK_RETURN: {
                const int id = defaultButtonId();
                CWnd* button = GetDlgItem(id);
                // A disabled default button swallows Enter. A missing one does not: the command is
                // still sent, with a null handle.
                if (button && !button->IsWindowEnabled())
                    return TRUE;
                SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
                return TRUE;
            }
            case VK_ESCAPE: {
                CWnd* cancel = GetDlgItem(IDCANCEL);
                SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                            reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
                return TRUE;
            }
            default:
                break;
            }
        }
    }
    TranslateMessage(pMsg);
    DispatchMessage(pMsg);
    return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // OnInitDialog's return value becomes the SendMessage result that createFromTemplate reads to
    // decide on the focus.
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard and mouse messages are claimed; others, such as paint and timer messages, take
    // the ordinary route.
    const bool input = (pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSKEYUP) ||
                       (pMsg->message >= WM_MOUSEMOVE && pMsg->message <= WM_MOUSEHWHEEL);
    return input && IsDialogMessage(pMsg);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A nonzero lParam means a control sent this, and then only a click counts. Other
    // notifications from a control numbered IDOK or IDCANCEL must not close the dialog.
    if (lParam && code != BN_CLICKED)
        return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::OnClose() {
    // Going through WM_COMMAND lets a derived OnCommand or OnCancel treat closing the window just
    // like Escape. The high word of the plain IDCANCEL is 0, which equals BN_CLICKED.
    SendMessage(WM_COMMAND, IDCANCEL, 0);
}

BOOL CDialog::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kStockFace);
    return TRUE;
}
