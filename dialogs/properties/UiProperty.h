#pragma once

#include "platform/window/Wnd.h"
#include "ui/Theme.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlEdit.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlSlider.h"
#include "ui/UiMenuPopup.h"

#include <string>

class CSmartProperty;

// How a caller places a row: over a hidden frame of its dialog, whose rectangle it takes.
struct CUiPropertyPlacement {
    CWnd* placeholder = nullptr;
    double labelFraction = 0.3;
    double valueFraction = 0.15; // callers pass it; the value box is always 50 px wide
    bool showModeButton = true;
    CWnd* parent = nullptr;
    UINT id = 0;
};

// One parameter row: name and unit, value box, slider and the mode button ("V", "G", "A")
// with its menu; in the graph modes a wide button stands where value box and slider were.
// It edits the bound property in place, so the mixer hears a change on its next block.
class CUiProperty : public CWnd, public IUiParameterRow {
public:
    static constexpr int kLabelId = 100;
    static constexpr int kValueId = 101;
    static constexpr int kSliderId = 103;
    static constexpr int kModeButtonId = 104;
    static constexpr int kGraphButtonId = 106;
    static constexpr int kSetValue = 108;
    static constexpr int kSetGraph = 109;
    static constexpr int kSetAutoGraph = 110;
    // The lock state that disables the row; callers also pass 0 and, while playing, 2.
    static constexpr int kLocked = 1;

    CUiProperty();
    ~CUiProperty() override = default;

    BOOL create(const CUiPropertyPlacement& placement);
    // Null leaves the row without a property: it no longer reaches a freed segment.
    void bind(CSmartProperty* property, int lockState);
    void updateMode(int lockState);
    void refreshValue();
    int getLabelWidth() const;

    CSmartProperty* property() const { return m_property; }
    bool isLocked() const { return m_locked; }
    const CUiControlLabel& label() const { return m_label; }
    CUiControlEdit& valueBox() { return m_value; }
    CUiControlSlider& slider() { return m_slider; }
    const CUiControlButtonText& modeButton() const { return m_modeButton; }
    const CUiControlButtonText& graphButton() const { return m_graphButton; }
    const CUiMenuPopup& modeMenu() const { return m_menu; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

private:
    void layout();
    LRESULT onValueCommitted(WPARAM text, LPARAM);
    void setMode(int mode);
    void editAutoGraph();
    void showModeMenu();
    void showChildren(bool locked);
    std::string formatted(double value) const;
    void notifyChange();

    CUiControlLabel m_label;
    CUiControlEdit m_value;
    CUiControlSlider m_slider;
    CUiControlButtonText m_modeButton;
    CUiControlButtonText m_graphButton;
    CUiMenuPopup m_menu;
    CSmartProperty* m_property = nullptr;
    CRect m_rect;
    bool m_showModeButton = true;
    double m_labelFraction = 0.3;
    bool m_locked = false;
};
