#include "platform/testhost/TestHost.h"
#include "platform/window/Edit.h"

#include <gtest/gtest.h>

#include <string>

using platform::testhost::TestHost;

namespace {

// What an input method may commit: punctuation, accented and CJK letters, and a character
// beyond 16 bits, each with the UTF-16 text the framework's character messages carry.
struct Typed {
    std::string utf8;
    std::u16string utf16;
};
const Typed kTyped[] = {
    {"a/b:c;d'e?f\"g[h]i\\j|k~l`m{n}o<p>q,r.s", u"a/b:c;d'e?f\"g[h]i\\j|k~l`m{n}o<p>q,r.s"},
    {"Grüße, Ærø — ñandú", u"Grüße, Ærø — ñandú"},
    {"漢字 テスト", u"漢字 テスト"},
    {"😀 ok", u"😀 ok"},
    {"𝄞𝄢", u"𝄞𝄢"},
};

class Chars : public CWnd {
public:
    Chars() { mapHandler<WM_CHAR>(&Chars::OnChar); }
    std::u16string units;

protected:
    void OnChar(UINT ch, UINT, UINT) { units.push_back(static_cast<char16_t>(ch)); }
};

TEST(TextInput, CommittedTextArrivesAsUtf16CharacterMessages) {
    for (const Typed& typed : kTyped) {
        SCOPED_TRACE(typed.utf8);
        TestHost host;
        Chars window;
        ASSERT_TRUE(window.Create(nullptr, "chars", WS_POPUP | WS_VISIBLE,
                                  CRect(100, 100, 300, 200), nullptr, 0));
        host.type(typed.utf8);
        EXPECT_EQ(window.units, typed.utf16);
    }
}

TEST(TextInput, EditTakesEveryCharacterOfTheCommittedText) {
    for (const Typed& typed : kTyped) {
        SCOPED_TRACE(typed.utf8);
        TestHost host;
        CWnd top;
        CEdit edit;
        ASSERT_TRUE(top.Create(nullptr, "top", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 200),
                               nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 390, 40), &top, 1));
        edit.SetFocus();
        host.type(typed.utf8);
        EXPECT_EQ(edit.GetWindowTextString(), typed.utf8);
    }
}

} // namespace
