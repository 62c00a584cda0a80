#pragma once

#include "ui/UiControlButtonText.h"
#include "ui/UiDialog.h"
#include "ui/UiSvgIcon.h"

#include <memory>
#include <string>
#include <vector>

enum UiMessageIcon : int {
    question = 0,
    information = 1,
    exclamation = 2,
    stop = 3,
};

// Button bits, shown left to right in this order; the box returns the bit of the button
// that ended it.
enum UiMessageButtons : int {
    UiMessageYes = 1,
    UiMessageNo = 2,
    UiMessageOk = 4,
    UiMessageCancel = 8,
    UiMessageShow = 16,
};

inline constexpr UINT kMessageBoxTemplate = 501;

// The program's message box: icon, accent title, wrapped text, optional details and a row of
// theme buttons.
class CUiDialogMessage : public CUiDialog {
public:
    CUiDialogMessage();
    ~CUiDialogMessage() override;

    std::string title;
    std::string text;
    std::string details;
    int icon = question;
    int buttons = UiMessageOk;

    static std::string iconFileFor(int icon);
    const std::vector<std::unique_ptr<CUiControlButtonText>>& buttonControls() const {
        return m_buttons;
    }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint();
    void PostNcDestroy() override;

private:
    std::vector<std::unique_ptr<CUiControlButtonText>> m_buttons;
    std::vector<int> m_results;
    CUiSvgIcon m_icon;
    int m_titlePx;
    int m_textPx;
    CFont m_titleFont;
    CFont m_textFont;
    int m_iconSize;
    int m_margin = 0;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
};

// Runs the message box modally. A set without any button is refused and returns 0.
int uiMessageBox(const std::string& title, const std::string& text, const std::string& details,
                 UiMessageIcon icon, int buttons);
