#pragma once
#include <functional>
#include <string>

// What the document needs from the user interface. The shell installs the message box and
// the pane reset; until then messages are kept by whoever installed a sink (tools, tests)
// or dropped.
struct CDocumentUi {
    // Shows text (and a second line of details, may be empty) under caption.
    std::function<void(const std::string& caption, const std::string& text,
                       const std::string& details)>
        showMessage;
    // The first view resets its panes and every view is updated.
    std::function<void()> resetViews;
};
