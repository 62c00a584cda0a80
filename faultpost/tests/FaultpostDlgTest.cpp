#include "faultpost/FaultpostDlg.h"
#include "faultpost/res/FaultpostResource.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/Dc.h"

#include <gtest/gtest.h>

namespace {

// The control's text laid out in its own font as it paints it: wrapped in a label, on one
// line in a button.
std::string fault(CWnd& control, bool wraps) {
    CRect client;
    control.GetClientRect(&client);
    CDC dc;
    dc.SelectObject(control.GetFont());
    const std::string text = control.GetWindowTextString();
    CRect needed(0, 0, wraps ? client.Width() : 10000, 10000);
    dc.DrawText(text, &needed, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    if (needed.Width() <= client.Width() && needed.Height() <= client.Height())
        return {};
    return "\"" + text + "\" needs " + std::to_string(needed.Width()) + " x " +
           std::to_string(needed.Height()) + " in " + std::to_string(client.Width()) + " x " +
           std::to_string(client.Height());
}

} // namespace

TEST(FaultpostDlgTest, EveryTextShowsWholeInItsControlAtScaleOne) {
    platform::testhost::TestHost host(1.0);
    CFaultpostDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_FAULTPOST_DIALOG, nullptr));
    struct Case {
        int id;
        bool wraps;
    };
    for (const Case& test :
         {Case{IDC_FAULTPOST_TEXT, true}, Case{IDC_UPLOAD, false}, Case{IDC_OPEN_FOLDER, false}}) {
        CWnd* control = dialog.GetDlgItem(test.id);
        ASSERT_NE(control, nullptr) << test.id;
        EXPECT_EQ(fault(*control, test.wraps), "") << test.id;
    }
    // The label holds both paragraphs: the note about the Internet is its last line.
    CWnd* text = dialog.GetDlgItem(IDC_FAULTPOST_TEXT);
    EXPECT_NE(text->GetWindowTextString().find(
                  "\n\nMake sure your computer is connected to the Internet."),
              std::string::npos);
    dialog.DestroyWindow();
}
