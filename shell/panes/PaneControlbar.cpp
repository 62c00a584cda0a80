#include "shell/panes/PaneControlbar.h"

#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

namespace {

struct ButtonRow {
    int id;
    const char* icon;
    UINT message;
};

// In layout order: the transport group, then the zoom group.
constexpr ButtonRow kButtonRows[CPaneControlbar::kButtons] = {
    {20034, "gen_play", UWM_PLAY},
    {20033, "gen_stop", UWM_STOP},
    {20035, "gen_pause", UWM_PAUSE},
    {20037, "gen_rewind", UWM_REWIND},
    {20038, "controlbar_prev", UWM_STEP_BACK},
    {20039, "controlbar_next", UWM_STEP_FORWARD},
    {20040, "gen_zoom_in", UWM_ZOOM_IN},
    {20041, "gen_zoom_out", UWM_ZOOM_OUT},
    {20042, "gen_zoom_full", UWM_ZOOM_FULL},
    {20043, "gen_zoom_segment", UWM_ZOOM_SEGMENT},
};
constexpr int kPlay = 0, kRewind = 3, kNext = 5, kZoomIn = 6;

} // namespace

CPaneControlbar::CPaneControlbar() {
    mapHandler<WM_CREATE>(&CPaneControlbar::OnCreate);
    mapHandler<WM_SIZE>(&CPaneControlbar::OnSize);
    mapHandler<WM_PAINT>(&CPaneControlbar::OnPaint);
    for (const ButtonRow& row : kButtonRows)
        mapCommand(static_cast<UINT>(row.id),
                   [this, message = row.message] { GetParent()->SendMessage(message, 0, 0); });
}

int CPaneControlbar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_propertiesWidth = scaledPixels(360);
    for (int i = 0; i < kButtons; ++i) {
        const ButtonRow& row = kButtonRows[i];
        m_buttons[i].create(getUiFolder() + "/icons/" + row.icon + ".svg", "", CRect(), 32, this,
                            row.id, CColorPair(CColor(70), CColor(40)));
    }
    const DWORD style = WS_CHILD | WS_VISIBLE;
    m_status.Create(nullptr, "", style, CRect(), this, 20013);
    m_soundMeter.Create(nullptr, "", style, CRect(), this, 20009);
    m_levelMeter.Create(nullptr, "", style, CRect(), this, 20010);
    return 0;
}

void CPaneControlbar::setDocument(CSessionDocument* document) {
    CAppPane::setDocument(document);
    m_status.setDocument(document);
    m_soundMeter.setDocument(document);
    m_levelMeter.setDocument(document);
}

void CPaneControlbar::setPropertiesWidth(int width) {
    m_propertiesWidth = width;
    relayout();
}

void CPaneControlbar::relayout() {
    updateLayout();
    layoutBar();
    Invalidate(FALSE);
}

void CPaneControlbar::OnSize(UINT, int, int) {
    updateLayout();
    layoutBar();
}

void CPaneControlbar::layoutBar() {
    CRect client;
    GetClientRect(&client);
    // The strips come from the document's margins.
    if (!document() || client.Width() == 0 || client.Height() == 0)
        return;
    const int h = client.Height();
    const int p = m_propertiesWidth;
    const int g = scaledPixels(36.48);
    const int d = scaledPixels(6);

    m_levelMeter.MoveWindow(d, 0, leftRect.Width() - d + 1, h);
    m_soundMeter.MoveWindow(client.right - (p - 4) - d, 0, p - 4, h);

    std::array<int, kButtons> x{};
    x[kPlay] = contentRect.left + g / 2;
    x[1] = x[kPlay] + g;
    x[2] = x[1] + g;
    x[kRewind] = x[2] + g + g / 2 - (g - 32) / 2; // the 32 is the icon, not scaled
    x[4] = x[kRewind] + g;
    x[kNext] = x[4] + g;
    x[kZoomIn] = client.right - scaledPixels(4) - p - g / 2 - 4 * g;
    for (int i = kZoomIn + 1; i < kButtons; ++i)
        x[i] = x[i - 1] + g;
    for (int i = 0; i < kButtons; ++i)
        m_buttons[i].MoveWindow(x[i], 0, g, h);

    // Centred between the transport group and the zoom group.
    const int width = scaledPixels(190);
    const int b = x[kNext] + g + d;
    m_status.MoveWindow(b + (x[kZoomIn] - width - b - d) / 2, 0, width, h);
}

void CPaneControlbar::playbackTick() {
    m_status.playbackTick();
    m_soundMeter.Invalidate(FALSE);
    m_levelMeter.Invalidate(FALSE);
}

// The readout and the meters are children inside the painted region: they repaint over it.
void CPaneControlbar::OnPaint() {
    CPaintBuffer buffer(this);
    const CRect& client = buffer.client();
    m_face.paint(buffer.dc(), client.Size(),
                 [&client](CDC& face) { drawBarBackground(&face, client, false); });
}
