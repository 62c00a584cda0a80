#pragma once

#include "dialogs/properties/DlgPropertiesTop.h"
#include "dialogs/properties/PropertyPanels.h"
#include "shell/panes/AppPane.h"

#include <memory>
#include <string>
#include <vector>

class CSegment;

// The column at the right of the main window where the selected segment is edited: the
// header panel on top and below it the panel that the current tab chooses (the sound panel
// of the segment's kind, or Effects, Brainwave Entrainment, Bilateral Sound).
class CPaneProperties : public CAppPane {
public:
    enum Tab { kTabSound = 0, kTabEffects = 1, kTabBrainwaves = 2, kTabBilateral = 3 };

    explicit CPaneProperties(CPropertyPanels panels = programPropertyPanels());
    ~CPaneProperties() override;

    // Also gives the session to every panel.
    void setDocument(CSessionDocument* document);
    // Null shows the empty pane; the view calls it whenever the selection changes.
    void showSegment(CSegment* segment, int kind = 0);
    // A new or opened session: the music pages start again on their first tab.
    void resetForSession();
    // The panels lock or unlock their controls from the document's playing flag.
    void changePlayState();
    std::string getSelectedFile() const;
    // The header shows the times again after they changed elsewhere.
    void refreshTimes();
    // The program's header panel; null with other panels.
    CDlgPropertiesTop* header() const;

    CSegment* shownSegment() const { return m_segment; }
    int currentTab() const { return m_currentTab; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();

private:
    // Every panel that was made, in the order of their creation.
    std::vector<CDlgPropertiesBase*> panels() const;
    void hideAll();
    void layoutPanels();
    // The panels that follow the shown segment below the header.
    CDlgPropertiesBase* kindPanel() const;
    CDlgPropertiesBase* tabPanel(int tab) const;
    bool isOtherKindPanel(const CDlgPropertiesBase* panel) const;
    LRESULT onTabSelected(WPARAM tab, LPARAM);
    LRESULT onResetLibraryFolder(WPARAM, LPARAM);

    CPropertyPanels m_makers;
    std::unique_ptr<CDlgPropertiesBase> m_header;
    std::array<std::unique_ptr<CDlgPropertiesBase>, kTrackTypeCount> m_kinds;
    std::unique_ptr<CDlgPropertiesBase> m_brainwaves;
    std::unique_ptr<CDlgPropertiesBase> m_bilateral;
    std::unique_ptr<CDlgPropertiesBase> m_effects;
    int m_currentTab = kTabSound;
    CSegment* m_segment = nullptr;
    int m_kind = 0;
    bool m_panelsMade = false;
};
