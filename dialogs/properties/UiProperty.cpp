/*
 * Shows one property as a row: a label, then either a value box with a slider or a graph button,
 * and a mode button. create makes the window and its children, bind attaches a property the row
 * does not own, and updateMode shows the controls that fit its mode. Edits from the slider, the
 * box or the mode menu are stored in the property first; notifyChange then tells the view and the
 * parent. The property must outlive its binding.
 */
#include "dialogs/properties/UiProperty.h"

#include "core/model/SmartProperty.h"
#include "dialogs/properties/DlgAutoGraph.h"
#include "dialogs/properties/NumberText.h"
#include "platform/window/MessagePayload.h"
#include "ui/AppView.h"
#include "ui/Drawing.h"
#include "ui/UiMessages.h"

#include <algorithm>

namespace {

const char* modeLetter(int mode) {
    switch (mode) {
    case TypePropertyMode::Graph:
        return "G";
    case TypePropertyMode::AutoGraph:
        return "A";
    default:
        return "V";
    }
}

void sendToView(UINT message, WPARAM wParam = 0) {
    // Without an active view the message is dropped, so a row also works on its own.
    if (CAppView* view = getActiveAppView())
        view->sendToView(message, wParam, 0);
}

} // namespace

CUiProperty::CUiProperty() {
    mapHandler<WM_CREATE>(&CUiProperty::OnCreate);
    mapHandler<WM_DESTROY>(&CUiProperty::OnDestroy);
    mapHandler<WM_SIZE>(&CUiProperty::OnSize);
    mapHandler<WM_PAINT>(&CUiProperty::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiProperty::OnEraseBkgnd);
    mapHandler<WM_HSCROLL>(&CUiProperty::OnHScroll);
}

BOOL CUiProperty::create(const CUiPropertyPlacement& placement) {
    // Both settings must be stored before Create, which runs OnCreate before it returns; the mode
    // button is hidden there according to the second one.
    m_labelFraction = placement.labelFraction;
    m_showModeButton = placement.showModeButton;
    CRect rect;
    if (placement.placeholder) {
        placement.placeholder->GetWindowRect(&rect);
        // The placeholder's rectangle comes in screen coordinates, but a child window is placed in
        // its parent's.
        placement.parent->ScreenToClient(&rect);
    }
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, placement.parent,
                placement.id))
        return FALSE;
    layout();
    updateMode(0);
    return TRUE;
}

BOOL CUiProperty::PreCreateWindow(CREATESTRUCT& cs) {
    // Keeps the background drawn in OnPaint from painting over the child controls.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

int CUiProperty::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    mapMessage(UWM_VALUE_COMMITTED, &CUiProperty::onValueCommitted);
    mapCommand(kModeButtonId, [this] {
        if (m_property)
            showModeMenu();
    });
    mapCommandRange(kSetValue, kSetAutoGraph, [this](UINT id) {
        // The command ids run in the same order as the modes, so the distance from kSetValue is
        // the mode itself. The menu items get their ids by the same sum.
        if (m_property)
            setMode(static_cast<int>(id) - kSetValue);
    });
    mapCommand(kGraphButtonId, [this] {
        // Setting the mode it already has opens the auto-graph dialog or shows the graph again.
        if (m_property && m_property->getMode() != TypePropertyMode::Value)
            setMode(m_property->getMode());
    });
    const CRect none;
    m_label.Create("", WS_CHILD | WS_VISIBLE, none, this, kLabelId);
    m_value.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, kValueId);
    m_slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS, none,
                    this, kSliderId);
    m_modeButton.Create("V", WS_CHILD | WS_VISIBLE, none, this, kModeButtonId);
    if (!m_showModeButton)
        m_modeButton.ShowWindow(SW_HIDE);
    m_menu.create();
    for (int mode = TypePropertyMode::Value; mode <= TypePropertyMode::AutoGraph; ++mode)
        m_menu.appendItem(kSetValue + mode, getPropertyModeMenuText(mode), "");
    m_graphButton.Create("Title", WS_CHILD | WS_VISIBLE, none, this, kGraphButtonId);
    return 0;
}

void CUiProperty::OnDestroy() {
    CWnd::OnDestroy();
    m_menu.DestroyMenu();
}

void CUiProperty::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (cx > 0 && cy > 0)
        layout();
}

void CUiProperty::layout() {
    // A size message can arrive before OnCreate has made the children.
    if (!m_label.m_hWnd)
        return;
    GetWindowRect(&m_rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&m_rect);
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    const int margin = scaledPixels(9);
    int textHeight = 0;
    {
        CClientDC dc(this);
        textHeight = dc.GetTextExtent("W").cy;
    }
    const int h = textHeight + scaledPixels(6);
    // At a scale of 1 and a fraction of 0.35, a row 400 wide would give 140 and is held at 120;
    // one 150 wide would give 52 and is raised to 65.
    const int labelWidth =
        std::clamp(static_cast<int>(width * m_labelFraction), scaledPixels(65), scaledPixels(120));
    const int valueWidth = scaledPixels(50);
    const int y = (height - h) / 2;
    m_label.MoveWindow(0, y, labelWidth, h);
    m_value.MoveWindow(labelWidth, y, valueWidth, h);
    const int b = h + 2;
    const int y2 = (height - b) / 2;
    // Without a mode button x is the row's right edge, which leaves its room to the slider and the
    // graph button.
    const int x = m_showModeButton ? width - b : width;
    m_modeButton.MoveWindow(x, y2, b, b);
    // The graph button covers the place of the value box and the slider; showChildren never shows
    // it together with them.
    m_graphButton.MoveWindow(labelWidth, y2, x - 8 - labelWidth, b);
    const int sliderLeft = labelWidth + valueWidth + margin;
    m_slider.MoveWindow(sliderLeft, y2, x - margin - sliderLeft, b);
}

void CUiProperty::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    drawBox(&dc, client, CColor(0), getParentGradientColors(this), 0, 0, 1.0);
}

std::string CUiProperty::formatted(double value) const {
    return formatNumber(m_property->getFormat(), value);
}

void CUiProperty::bind(CSmartProperty* property, int lockState) {
    m_property = property;
    // Unbinding only clears the texts. From here on the null pointer makes the handlers and
    // updateMode do nothing.
    if (!property) {
        m_label.setText("");
        m_value.setText("");
        return;
    }
    std::string text = property->getName();
    if (!property->getUnit().empty())
        text += " (" + property->getUnit() + ")";
    m_label.setText(text);
    m_value.setText(formatted(property->getValue()));
    m_value.setInputMode(1);
    m_value.setFormat(property->getFormat());
    m_value.setCentered(true);
    // The slider works in whole numbers, so fractions are cut off: a range of 0.5 to 10.9 becomes
    // 0 to 10.
    m_slider.SetRange(static_cast<int>(property->getMin()), static_cast<int>(property->getMax()));
    refreshValue();
    m_modeButton.setText(modeLetter(property->getMode()));
    updateMode(lockState);
}

void CUiProperty::refreshValue() {
    if (!m_property)
        return;
    m_value.setText(formatted(m_property->getValue()));
    // A value of 4.7 puts the slider at 4, while the box shows it in the property's own format.
    // Setting the position does not store anything.
    m_slider.SetPos(static_cast<int>(m_property->getValue()));
    m_slider.Invalidate(FALSE);
}

void CUiProperty::updateMode(int lockState) {
    if (!m_property)
        return;
    m_locked = lockState == kLocked;
    // The row is hidden while its children change, so the steps between are not seen. It always
    // ends up visible, even if it was hidden before the call.
    ShowWindow(SW_HIDE);
    showChildren(m_locked);
    ShowWindow(SW_SHOW);
}

void CUiProperty::showChildren(bool locked) {
    const int mode = m_property->getMode();
    const bool value = mode == TypePropertyMode::Value;
    // The row window itself stays enabled when locked; the lock works on the children.
    EnableWindow(TRUE);
    m_label.EnableWindow(!locked);
    m_modeButton.EnableWindow(!locked);
    m_graphButton.EnableWindow(!locked);
    m_value.EnableWindow(!locked && value);
    m_slider.EnableWindow(!locked && value);
    m_value.ShowWindow(value ? SW_SHOW : SW_HIDE);
    m_slider.ShowWindow(value ? SW_SHOW : SW_HIDE);
    m_graphButton.ShowWindow(value ? SW_HIDE : SW_SHOW);
    if (!value)
        m_graphButton.setText(mode == TypePropertyMode::Graph ? "Select Graph" : "Edit Auto-Graph");
}

int CUiProperty::getLabelWidth() const {
    CRect rect;
    m_label.GetWindowRect(&rect);
    return rect.Width();
}

void CUiProperty::notifyChange() {
    sendToView(UWM_SET_MODIFIED);
    // SendMessage returns only after the parent has handled it, so lending the row's address is
    // enough.
    if (CWnd* parent = GetParent())
        parent->SendMessage(UWM_PROPERTY_CHANGED, platform::window::lentW(this), 0);
}

void CUiProperty::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (m_property && pScrollBar == &m_slider) {
        // Dragging stores whole numbers. The text is then taken from the property, so the box
        // shows what was really stored.
        m_property->storeValue(static_cast<double>(m_slider.GetPos()));
        m_value.setText(formatted(m_property->getValue()));
        notifyChange();
    }
    CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
}

LRESULT CUiProperty::onValueCommitted(WPARAM text, LPARAM) {
    if (!m_property)
        return 0;
    // The text is only borrowed for this call. With "%.2f" a value of 4.126 shows as 4.13, and
    // committing that text leaves 4.126 stored.
    const std::string& committed = *platform::window::borrowedPayload<const std::string>(text);
    // The shown text of a value that the format rounds is no edit of it.
    if (committed == formatted(m_property->getValue()))
        return 0;
    // Text that is no number reads as 0 and is then brought into range, so with a minimum of 1 it
    // stores 1.
    const double value =
        std::clamp(parseNumber(committed), m_property->getMin(), m_property->getMax());
    m_property->storeValue(value);
    m_value.setShownText(formatted(m_property->getValue()));
    // The box writes its shown text back as the committed one once this returns.
    m_slider.SetPos(static_cast<int>(m_property->getValue()));
    m_slider.Invalidate(FALSE);
    notifyChange();
    SetFocus();
    return 0;
}

void CUiProperty::setMode(int mode) {
    // The mode is stored first because updateMode reads it back from the property to choose the
    // controls.
    m_property->setMode(mode);
    m_modeButton.setText(modeLetter(mode));
    updateMode(0);
    if (mode == TypePropertyMode::AutoGraph)
        editAutoGraph();
    // Sent after the modal dialog has closed. Modes other than Graph send 0 in place of the
    // property.
    sendToView(UWM_SHOW_PROPERTY_GRAPH,
               mode == TypePropertyMode::Graph ? platform::window::lentW(m_property) : 0);
    notifyChange();
}

// However the dialog closes, the row stays in AutoGraph mode and reports the change.
void CUiProperty::editAutoGraph() {
    CDlgAutoGraph dialog(GetTopLevelParent());
    // The dialog gets the address of the property's own auto-graph; nothing is copied back here,
    // and the result of DoModal is not used.
    dialog.setAutoGraph(&m_property->autoGraph(), m_property->getName(), m_property->getUnit());
    dialog.DoModal();
}

void CUiProperty::showModeMenu() {
    for (int mode = TypePropertyMode::Value; mode <= TypePropertyMode::AutoGraph; ++mode)
        m_menu.CheckMenuItem(mode, MF_BYPOSITION |
                                       (mode == m_property->getMode() ? MF_CHECKED : MF_UNCHECKED));
    CPoint cursor;
    GetCursorPos(&cursor);
    // The choice comes back as a command to this window, where the range mapped in OnCreate calls
    // setMode.
    m_menu.TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    showChildren(false);
}
