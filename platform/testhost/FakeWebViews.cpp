/*
 * Provides web pages without a browser, which log loads and untaken keys for a test to inspect.
 * Each page enters its owner's live list when built and leaves it when destroyed, so the owner
 * must outlive its pages.
 */
#include "platform/testhost/FakeWebViews.h"

#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace platform::testhost {

FakeWebView::FakeWebView(FakeWebViews& owner, HWND window, const CRect& rect)
    : window(window), rect(rect), m_owner(owner) {
    m_owner.live.push_back(this);
}

FakeWebView::~FakeWebView() {
    std::erase(m_owner.live, this);
}

void FakeWebView::load(const std::string& uri) {
    loads.push_back(uri);
    // With three entries and current at 0, this keeps one, and the new address becomes entry 1.
    // Before the first load current is -1, so nothing is kept.
    history.resize(static_cast<std::size_t>(current + 1));
    history.push_back(uri);
    ++current;
}

void FakeWebView::goBack() {
    if (canGoBack())
        --current;
}

void FakeWebView::goForward() {
    if (canGoForward())
        ++current;
}

bool FakeWebView::pressKey(UINT virtualKey, unsigned state) {
    const bool taken = platform::window::inputKeyPreview(window, virtualKey, true, state);
    // The release is sent whether or not the press was taken.
    platform::window::inputKeyPreview(window, virtualKey, false, state);
    if (!taken)
        pageKeys.push_back(virtualKey);
    return taken;
}

std::unique_ptr<platform::window::WebView> FakeWebViews::create(HWND window, const CRect& rect) {
    ++created;
    return std::make_unique<FakeWebView>(*this, window, rect);
}

} // namespace platform::testhost
