/*
 * Shows a modal box with the banner picture, the version line and an OK button. The constructor
 * registers the template and maps the paint handler, OnInitDialog fills the label once its control
 * is bound, and OnPaint loads and draws the banner on each paint.
 */
#include "dialogs/DlgAbout.h"

#include "core/base/Folders.h"
#include "core/base/Version.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kVersionId = 1138;

void registerAboutTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "About ORVEN Studio";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        // The banner (600 x 150 pixels) fills the top.
        dialog.cx = 400;
        // In dialog units: the version line starts at 100 and the button ends at 132, which leaves
        // the space above for the banner.
        dialog.cy = 140;
        dialog.items = {
            {"Static", "", kVersionId, WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 100, 380, 12},
            {"Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 175, 118,
             50, 14},
        };
        platform::window::registerDialogTemplate(kDlgAboutTemplate, dialog);
    });
}

} // namespace

CDlgAbout::CDlgAbout(CWnd* owner) : CUiDialog(kDlgAboutTemplate) {
    mapHandler<WM_PAINT>(&CDlgAbout::OnPaint);
    registerAboutTemplate();
    m_pParentWnd = owner;
}

std::string CDlgAbout::versionText() {
    int build = 0, major = 0, minor = 0;
    // The build number is fetched only because the call fills all three; the text leaves it out.
    getProgramVersion(build, major, minor);
    char text[64];
    std::snprintf(text, sizeof text, "Version: %d.%d", major, minor);
    return text;
}

void CDlgAbout::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kVersionId, m_version);
    DDX_Control(pDX, IDOK, m_ok);
}

BOOL CDlgAbout::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_version.setStyle(true, true, true);
    m_version.setText(versionText());
    return TRUE;
}

void CDlgAbout::OnPaint() {
    CPaintDC dc(this);
    CImage banner;
    // The paint DC above exists before this early return, so that a missing picture still
    // completes the paint request. The width test also guards the division below.
    if (banner.Load(getInstallPath() + "/UI/banner.png") != 0 || banner.GetWidth() <= 0)
        return;
    CRect client;
    GetClientRect(&client);
    // Centred at the top, scaled down only when the dialog is narrower than the picture.
    const int width = std::min(banner.GetWidth(), client.Width());
    // Multiplying first keeps the proportion in whole numbers: 600 x 150 in a client 500 wide
    // becomes 150 * 500 / 600 = 125 high.
    const int height = banner.GetHeight() * width / banner.GetWidth();
    banner.Draw(dc, (client.Width() - width) / 2, 0, width, height);
}
