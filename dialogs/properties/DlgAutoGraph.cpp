/*
 * Edits the limits and the rate of a random walk that belongs to the caller. setAutoGraph has to
 * come before opening, since OnInitDialog copies the walk's limits into two working properties and
 * binds them to the rows. While the user edits, onRowChanged keeps the two limits consistent, and
 * OnOK writes them to the walk. The rate list bypasses the working copies and writes to the walk
 * directly. With no walk set, the dialog still opens but binds and stores nothing.
 */
#include "dialogs/properties/DlgAutoGraph.h"

#include "dialogs/AutoGraphLimits.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "ui/AppView.h"
#include "ui/UiMessages.h"

#include <cmath>

namespace {

// Both rows use the same fractions, so their columns line up.
constexpr double kLabelFraction = 0.32;
constexpr double kValueFraction = 0.12;

// The two frames lack WS_VISIBLE: they only mark the places where OnInitDialog creates the rows.
void registerAutoGraphTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Auto-Graph";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 260;
        dialog.cy = 112;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
        const DWORD list =
            shown | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        dialog.items = {
            {"Static", "", CDlgAutoGraph::kTitleId, shown | SS_LEFT, 8, 8, 244, 10},
            {"Static", "", CDlgAutoGraph::kLowerFrameId, WS_CHILD, 8, 22, 244, 21},
            {"Static", "", CDlgAutoGraph::kUpperFrameId, WS_CHILD, 8, 44, 244, 21},
            {"Static", "Change rate", CDlgAutoGraph::kRateLabelId, shown | SS_LEFT, 8, 71, 70, 10},
            {"ComboBox", "", CDlgAutoGraph::kRateListId, list, 86, 69, 166, 80},
            {"Button", "OK", IDOK, button | BS_DEFPUSHBUTTON, 148, 92, 50, 14},
            {"Button", "Help", CDlgAutoGraph::kHelpId, button, 202, 92, 50, 14},
        };
        platform::window::registerDialogTemplate(kDlgAutoGraphTemplate, dialog);
    });
}

// Gives the child's rectangle in the parent's client coordinates, the ones MoveWindow expects for
// a child window.
CRect childRect(const CWnd& parent, const CWnd& child) {
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

} // namespace

CDlgAutoGraph::CDlgAutoGraph(CWnd* owner) : CUiDialog(kDlgAutoGraphTemplate) {
    registerAutoGraphTemplate();
    m_pParentWnd = owner;
    mapMessage(UWM_PROPERTY_CHANGED, &CDlgAutoGraph::onRowChanged);
    mapCommand(kHelpId, [this] { onHelp(); });
    // The list index is the rate itself, because OnInitDialog adds the names in rate order. An
    // index below 0 means that nothing is selected and is not stored.
    mapNotify(kRateListId, CBN_SELCHANGE, [this] {
        if (m_autoGraph && m_rateList.GetCurSel() >= 0)
            m_autoGraph->rate = m_rateList.GetCurSel();
    });
}

// Keeps the pointer and not a copy, so the walk must stay alive while the dialog is in use.
void CDlgAutoGraph::setAutoGraph(CAutoGraph* autoGraph, const std::string& propertyName,
                                 const std::string& unitText) {
    m_autoGraph = autoGraph;
    m_propertyName = propertyName;
    m_unitText = unitText;
}

void CDlgAutoGraph::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTitleId, m_title);
    DDX_Control(pDX, kRateLabelId, m_rateLabel);
    DDX_Control(pDX, kRateListId, m_rateList);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, kHelpId, m_help);
}

// The rows work in whole numbers over the walk's range cut to whole numbers; OK brings
// them back into the walk's own range.
void CDlgAutoGraph::initRow(CSmartProperty& limit, const char* name, double value) {
    // trunc cuts toward zero: a range of -2.5 to 99.9 becomes -2 to 99, so the whole-number range
    // never reaches outside the walk's own.
    limit.init(TypePropertyMode::Value, name, m_unitText, "%.0f", false,
               std::trunc(m_autoGraph->min.load()), std::trunc(m_autoGraph->max.load()));
    limit.setValue(value);
}

BOOL CDlgAutoGraph::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_title.setText(makeAutoGraphTitle(m_propertyName, m_unitText));
    // The limits are constants: the rows have no mode button.
    m_lowerRow.create(
        {GetDlgItem(kLowerFrameId), kLabelFraction, kValueFraction, false, this, kLowerRowId});
    m_upperRow.create(
        {GetDlgItem(kUpperFrameId), kLabelFraction, kValueFraction, false, this, kUpperRowId});
    if (m_autoGraph) {
        initRow(m_lowerLimit, "Lower limit", m_autoGraph->lower);
        initRow(m_upperLimit, "Upper limit", m_autoGraph->upper);
        m_lowerRow.bind(&m_lowerLimit, 0);
        m_upperRow.bind(&m_upperLimit, 0);
    }

    // Lines the rate list up with the value part of the rows. With a row from 12 to 378 and a
    // label 117 wide, the list starts at 129 and is 249 wide.
    const CRect row = childRect(*this, m_lowerRow);
    const CRect list = childRect(*this, m_rateList);
    const int left = row.left + m_lowerRow.getLabelWidth();
    m_rateList.MoveWindow(left, list.top, row.right - left, list.Height());
    // The template's height is the open list's; closed it is a field like every drop list.
    m_rateList.SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    for (int rate = 0; rate < kAutoGraphRateCount; ++rate)
        m_rateList.AddString(getAutoGraphRateName(rate));
    // Has to follow the loop above, as an entry can be selected only once it exists.
    if (m_autoGraph)
        m_rateList.setCurSel(m_autoGraph->rate);
    return TRUE;
}

// A limit moved past the other one takes the other one with it.
LRESULT CDlgAutoGraph::onRowChanged(WPARAM row, LPARAM) {
    // Updating the other row below may report a change of its own; the flag makes such a nested
    // call return at once, so the two rows cannot keep triggering each other.
    if (m_coupling)
        return 0;
    m_coupling = true;
    // The sender is recognised by its address; whatever is not the lower row is treated as the
    // upper one.
    const bool lowerMoved = platform::window::borrowedPayload<CUiProperty>(row) == &m_lowerRow;
    double lower = m_lowerLimit.getValue();
    double upper = m_upperLimit.getValue();
    // Works on local copies, so the comparisons below can tell whether the other limit was
    // changed. If lower moves to 60 while upper is 50, upper is adjusted here, no longer matches
    // the stored 50, and is written back and shown again.
    coupleAutoGraphLimits(lower, upper, lowerMoved);
    // Only the row that did not move is written back; the one being edited keeps its value.
    if (lowerMoved && upper != m_upperLimit.getValue()) {
        m_upperLimit.storeValue(upper);
        m_upperRow.refreshValue();
    } else if (!lowerMoved && lower != m_lowerLimit.getValue()) {
        m_lowerLimit.storeValue(lower);
        m_lowerRow.refreshValue();
    }
    m_coupling = false;
    return 0;
}

// The limits are handed over together, and before the base class ends the dialog. Closing it
// without OK leaves the walk's limits as they were.
void CDlgAutoGraph::OnOK() {
    if (m_autoGraph)
        storeAutoGraphLimits(*m_autoGraph, m_lowerLimit.getValue(), m_upperLimit.getValue());
    CUiDialog::OnOK();
}

void CDlgAutoGraph::onHelp() {
    if (CAppView* view = getActiveAppView()) {
        // Only lent to the view for the length of the call, as the string is gone after this
        // block.
        std::string topic = "AutoGraphProperty";
        view->sendToView(UWM_SHOW_HELP, platform::window::lentW(&topic), 0);
    }
}
