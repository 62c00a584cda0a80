#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"
#include "ui/UiHoverWnd.h"

#include <string>

// A time of day or a duration as hh:mm:ss, edited digit by digit in place.
class CUiControlTime : public CUiHoverWnd {
public:
    CUiControlTime();
    // Only a valid "hh:mm:ss" (hours to the maximum, minutes and seconds to 59) is taken.
    bool setText(const std::string& text);
    bool setShownText(const std::string& text);
    void getTime(int& hours, int& minutes, int& seconds) const;
    std::string getShownText() const { return m_shown; }

    int getCaret() const { return m_caret; }
    bool isEditing() const { return m_editing; }

    // A time of day stops at 23 hours; a duration may go further (at most 99).
    void setMaxHours(int hours);
    int getMaxHours() const { return m_maxHours; }
    static bool isValidTime(const std::string& text, int maxHours = kDefaultMaxHours);

    static constexpr int kDefaultMaxHours = 23;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnKillFocus(CWnd* newWnd);

private:
    void handleKey(UINT key);
    void typeDigit(char digit);
    void stepCaret(int direction);
    void commit();
    void cancel();

    std::string m_shown = "00:00:00";
    int m_fontPixels;
    CFont m_font;
    int m_caret = 0;
    bool m_caretVisible = false;
    bool m_editing = false;
    bool m_committing = false;
    int m_maxHours = kDefaultMaxHours;
};
