/*
 * Decodes the texts into code points, turns them into X key symbols and compares these with the
 * server's current keyboard map. Symbols the map lacks go on keys that carry none, and the
 * destructor empties those same keys again. The map belongs to the X server, so other clients see
 * the change while the object lives.
 */
#include "testsupport/display/KeysFor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <set>

namespace testsupport::display {

namespace {

// The lead byte gives the sequence length, and each following byte adds six bits: C3 A9 starts as
// 3 and becomes 0xE9. A sequence cut off by the end of the text yields the bits read so far.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

// Latin-1 characters have their own key symbols, all others the Unicode range's.
KeySym keySymOf(char32_t point) {
    // For example U+00E9 stays 0xE9, while U+20AC becomes 0x010020AC.
    return point < 0x100 ? point : 0x01000000 | point;
}

} // namespace

struct KeysFor::X {
    ::Display* display = nullptr;
};

KeysFor::KeysFor(const std::vector<std::string>& texts) : x_(std::make_unique<X>()) {
    x_->display = XOpenDisplay(nullptr);
    // Without a display complete_ stays false and the destructor has nothing to undo.
    if (!x_->display)
        return;
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(x_->display, &first, &last);
    KeySym* map =
        XGetKeyboardMapping(x_->display, static_cast<KeyCode>(first), last - first + 1, &perKey);
    const std::set<KeySym> present(map, map + (last - first + 1) * perKey);
    std::set<KeySym> missing;
    for (const std::string& text : texts)
        for (const char32_t point : codePoints(text)) {
            KeySym lower = 0, upper = 0;
            XConvertCase(keySymOf(point), &lower, &upper);
            // The small letter stands for both cases, so a missing capital and its small letter
            // take one key.
            if (!present.count(keySymOf(point)))
                missing.insert(lower);
        }
    auto next = missing.begin();
    for (int code = last; code >= first && next != missing.end(); --code) {
        // The map is one flat array with perKey symbols per key code: with first 8 and perKey 7,
        // code 10 starts at index 14.
        const KeySym* syms = map + (code - first) * perKey;
        if (std::any_of(syms, syms + perKey, [](KeySym sym) { return sym != NoSymbol; }))
            continue;
        KeySym lower = 0, upper = 0;
        XConvertCase(*next, &lower, &upper);
        KeySym pair[2] = {lower, upper};
        XChangeKeyboardMapping(x_->display, code, 2, pair, 1);
        codes_.push_back(code);
        ++next;
    }
    XFree(map);
    // Waits until the server has handled the changes, so the keys are in place when the
    // constructor returns.
    XSync(x_->display, False);
    complete_ = next == missing.end();
}

KeysFor::~KeysFor() {
    if (!x_->display)
        return;
    for (const int code : codes_) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(x_->display, code, 2, none, 1);
    }
    XSync(x_->display, False);
    XCloseDisplay(x_->display);
}

} // namespace testsupport::display
