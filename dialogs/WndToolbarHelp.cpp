/*
 * Shows a row of icon buttons and passes their clicks on to the parent window. One table ties each
 * command id to its icon and message; the constructor maps the commands from it and OnCreate
 * builds the buttons.
 */
#include "dialogs/WndToolbarHelp.h"

#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

namespace {

struct ButtonRow {
    UINT id;
    const char* icon;
    UINT message;
};

// The order here is the order from left to right. A list shorter than kButtons would still compile
// and leave a row with a null icon path.
constexpr ButtonRow kRows[CWndToolbarHelp::kButtons] = {
    {kHelpBackId, "/icons/help_back.svg", UWM_HELP_BACK},
    {kHelpForwardId, "/icons/help_next.svg", UWM_HELP_FORWARD},
    {kHelpHomeId, "/icons/help_home.svg", UWM_HELP_HOME},
};

constexpr int kIconSize = 24;

} // namespace

CWndToolbarHelp::CWndToolbarHelp() {
    mapHandler<WM_CREATE>(&CWndToolbarHelp::OnCreate);
    mapHandler<WM_PAINT>(&CWndToolbarHelp::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CWndToolbarHelp::OnEraseBkgnd);
    for (const ButtonRow& row : kRows) {
        mapCommand(row.id, [this, message = row.message] {
            if (CWnd* parent = GetParent())
                parent->SendMessage(message, 0, 0);
        });
    }
}

int CWndToolbarHelp::barHeight() {
    return scaledPixels(48);
}

int CWndToolbarHelp::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A button is one icon wide plus padding on both sides, and each starts where the one before
    // it ends.
    const int width = scaledPixels(kIconSize) + 2 * scaledPixels(kUiPadding);
    // One pixel less than the scaled 48: at a scale of 1.5 this gives 71.
    const int height = static_cast<int>(48 * g_dpiScale - 1);
    for (int i = 0; i < kButtons; ++i) {
        const CRect rect(i * width, 0, (i + 1) * width, height);
        m_buttons[i].create(getUiFolder() + kRows[i].icon, "", rect, kIconSize, this,
                            static_cast<int>(kRows[i].id), CColorPair(CColor(40), CColor(70)));
    }
    return 0;
}

void CWndToolbarHelp::OnPaint() {
    // The background covers the whole client area, which is needed because OnEraseBkgnd erases
    // nothing.
    CPaintBuffer buffer(this);
    drawBarBackground(&buffer.dc(), buffer.client(), true);
}
