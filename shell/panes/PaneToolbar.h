#pragma once

#include "shell/panes/AppPane.h"
#include "ui/UiControlButtonIcon.h"
#include "ui/UiMenuPopup.h"

#include <array>

// The band at the top of the main window and the program's only menu: fourteen labelled
// icon buttons, five of them opening a popup menu. Every command goes to the view as its
// message; during playback the toolbar is inert.
class CPaneToolbar : public CAppPane {
public:
    static constexpr int kButtons = 14;
    static constexpr int kMenus = 5;

    CPaneToolbar();

    void setDocument(CSessionDocument* document);
    // Enabled only with a document and while nothing plays. The view calls it on every
    // play-state change: the playback tick does not repaint the toolbar.
    void changePlayState();

    // The menu a button opens, or nullptr for a direct button.
    const CUiMenuPopup* menuOf(int buttonId) const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();

private:
    void showMenu(CUiMenuPopup& menu);

    std::array<CUiControlButtonIcon, kButtons> m_buttons;
    std::array<CRect, kButtons> m_buttonRects;
    std::array<CUiMenuPopup, kMenus> m_menus;
};
