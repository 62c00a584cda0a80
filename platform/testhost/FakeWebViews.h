#pragma once

#include "platform/window/Services.h"

#include <string>
#include <vector>

namespace platform::testhost {

class FakeWebViews;

// A page that records what it is asked and keeps a history as a browser does: a load drops
// the pages ahead, back and forward move along the history when they can.
class FakeWebView : public platform::window::WebView {
public:
    FakeWebView(FakeWebViews& owner, HWND window, const CRect& rect);
    ~FakeWebView() override;

    void load(const std::string& uri) override;
    bool canGoBack() override { return current > 0; }
    bool canGoForward() override { return current + 1 < static_cast<int>(history.size()); }
    void goBack() override;
    void goForward() override;
    void move(const CRect& newRect) override { rect = newRect; }

    // A key pressed while the page has the focus, as the GTK host gives it: the window
    // layer sees it first; true when a window took it, else the page got it (pageKeys).
    bool pressKey(UINT virtualKey, unsigned state = 0);

    std::string shownUri() const { return current < 0 ? std::string() : history[current]; }

    HWND window;
    CRect rect;
    std::vector<std::string> loads;
    std::vector<std::string> history;
    int current = -1;
    std::vector<UINT> pageKeys;

private:
    FakeWebViews& m_owner;
};

class FakeWebViews : public platform::window::WebViews {
public:
    std::unique_ptr<platform::window::WebView> create(HWND window, const CRect& rect) override;
    // The pages that exist now, in creation order.
    std::vector<FakeWebView*> live;
    int created = 0;
};

} // namespace platform::testhost
