// Modal windows on the real program as a user meets them: a message box over the presets
// dialog keeps the dialog from taking clicks until it closes; every box closes with Enter on
// its first button and is as tall as its template says; one refused entry gives one message.
#include "shell/tests/display/StudioDesk.h"

#include "platform/window/DialogTemplate.h"

#include <gtest/gtest.h>

using namespace studiodesk;

namespace {

// The presets dialog's buttons and the name dialog's OK.
constexpr Point kAdd{414, 114}, kRemove{414, 238}, kClose{318, 314}, kNameOk{169, 79};
// The session-length dialog's time box and OK.
constexpr Point kLengthBox{338, 25}, kLengthOk{112, 235};

Point at(const Rect& window, Point inside) {
    return {window.x + inside.x, window.y + inside.y};
}

// The message box's template on the screen.
Rect boxTemplate() {
    const CRect pixels = platform::window::dialogUnitsToPixels(CRect(0, 0, 239, 174));
    return {0, 0, pixels.Width(), pixels.Height()};
}

struct Presets {
    Studio& studio;
    WindowId dialog = 0;
    Rect place;

    bool click(Point inside) const { return studio.click(at(place, inside)); }
    // Add, the name typed and OK; the name dialog is gone.
    testing::AssertionResult add(const std::string& name) const {
        const std::vector<WindowId> before = studio.windows();
        if (!click(kAdd))
            return testing::AssertionFailure() << "no click";
        const WindowId named = studio.newWindow(before);
        if (named == 0)
            return testing::AssertionFailure() << "no name dialog";
        if (!desktop().typeInto(named, name) ||
            !studio.click(at(desktop().geometry(named), kNameOk)) || !desktop().windowGoes(named))
            return testing::AssertionFailure() << "the name dialog did not take the name";
        return testing::AssertionSuccess();
    }
};

// The one box that a refusal shows, with its text; Enter on its first button closes it and
// no second one follows.
void expectOneBox(const Studio& studio, const std::string& text) {
    const WindowId box = studio.box();
    ASSERT_NE(box, 0u) << text;
    EXPECT_NE(Studio::flat(studio.boxText(box, text)).find(text), std::string::npos);
    ASSERT_TRUE(Studio::sleep(1s));
    EXPECT_EQ(studio.boxesShown(), 1) << text;
    ASSERT_TRUE(desktop().answer(box, {"Return"})) << text;
    EXPECT_EQ(studio.box(2s), 0u) << "a second message for " << text;
}

} // namespace

TEST(ModalProgramTest, PresetsDialogTakesNoClicksUnderItsMessageBox) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::freshFolder("modal-presets");
    Studio studio(folder);
    ASSERT_TRUE(studio.open());
    ASSERT_TRUE(studio.drawToneSegment());
    ASSERT_TRUE(studio.click(kPresetsButton));
    Presets presets{studio, studio.window("Presets"), {}};
    ASSERT_NE(presets.dialog, 0u);
    presets.place = desktop().geometry(presets.dialog);

    // An empty name: a box without details, four fifths of its template's height.
    ASSERT_TRUE(presets.add(""));
    const WindowId box = studio.box();
    ASSERT_NE(box, 0u) << "Preset name cannot be empty.";
    EXPECT_NE(Studio::flat(studio.boxText(box, "cannot be empty")).find("cannot be empty"),
              std::string::npos);
    const Rect shown = desktop().geometry(box);
    EXPECT_EQ(shown.width, boxTemplate().width);
    EXPECT_EQ(shown.height, static_cast<int>(0.8 * boxTemplate().height));

    // Add and Close on the dialog beneath do nothing while the box shows.
    const std::vector<WindowId> before = studio.windows();
    ASSERT_TRUE(presets.click(kAdd));
    ASSERT_TRUE(presets.click(kClose));
    EXPECT_EQ(studio.newWindow(before, 1500ms), 0u) << "a window opened under the box";
    EXPECT_TRUE(desktop().visible(presets.dialog));
    EXPECT_TRUE(desktop().visible(box));
    EXPECT_EQ(studio.boxesShown(), 1);
    ASSERT_TRUE(desktop().answer(box, {"Return"}));

    // Once it closed the dialog works again.
    ASSERT_TRUE(presets.add("Calm"));
    const fs::path calm = studio.presets() / "[Tone] Calm.orvp";
    EXPECT_TRUE(desktop().waitUntil([&] { return fs::exists(calm); }, 5s));
    ASSERT_TRUE(presets.add("Calm"));
    expectOneBox(studio, "Preset name already exists.");

    // A box with details keeps its template's height.
    ASSERT_TRUE(presets.add("a/b"));
    const WindowId detailed = studio.box();
    ASSERT_NE(detailed, 0u);
    EXPECT_EQ(desktop().geometry(detailed).height, boxTemplate().height);
    ASSERT_TRUE(desktop().answer(detailed, {"Return"}));

    // A question: Enter presses Yes, its first button.
    ASSERT_TRUE(presets.click(kRemove));
    const WindowId question = studio.box();
    ASSERT_NE(question, 0u) << "Do you want to remove the selected preset?";
    ASSERT_TRUE(desktop().answer(question, {"Return"}));
    EXPECT_TRUE(desktop().waitUntil([&] { return !fs::exists(calm); }, 5s));
    ASSERT_TRUE(presets.click(kClose));
    ASSERT_TRUE(desktop().windowGoes(presets.dialog));

    // Closing the modified session asks; Enter on Yes saves it through the chooser.
    const fs::path saved = folder / "closed.orv";
    ASSERT_TRUE(desktop().closeWindow(studio.main()));
    const WindowId ask = studio.box();
    ASSERT_NE(ask, 0u) << "save the changes?";
    ASSERT_TRUE(desktop().answer(ask, {"Return"}));
    ASSERT_TRUE(desktop().chooseFile("Save As", saved, studio.program().pid()));
    EXPECT_EQ(studio.program().waitForExit(), 0) << studio.errors();
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_TRUE(studio.program().clean()) << studio.errors();
}

TEST(ModalProgramTest, OneRefusedEntryGivesOneMessage) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::freshFolder("modal-one-message");
    Studio studio(folder);
    ASSERT_TRUE(studio.open());
    ASSERT_TRUE(studio.drawToneSegment());

    // A From after the segment's To.
    ASSERT_TRUE(studio.click(kFromBox));
    ASSERT_TRUE(desktop().keysTo(studio.main(), {"ctrl+a"}));
    ASSERT_TRUE(desktop().type("235959"));
    ASSERT_TRUE(desktop().keys({"Return"}));
    ASSERT_NO_FATAL_FAILURE(expectOneBox(studio, "Wrong segment range"));

    // Session Length beyond 24 hours, then below 10 seconds: each corrected once.
    ASSERT_TRUE(studio.menu(kSessionButton, kSessionLengthRow));
    const WindowId length = studio.window("Session Length");
    ASSERT_NE(length, 0u) << studio.errors();
    const Rect g = desktop().geometry(length);
    for (const auto& [typed, message] :
         {std::pair{"240001", "Sessions can be up to 24 hours long."},
          std::pair{"000005", "Sessions should be at least 10 seconds long."}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(studio.click(at(g, kLengthBox)));
        ASSERT_TRUE(desktop().typeInto(length, typed));
        ASSERT_TRUE(desktop().keys({"Return"}));
        ASSERT_NO_FATAL_FAILURE(expectOneBox(studio, message));
    }
    ASSERT_TRUE(studio.click(at(g, kLengthOk)));
    ASSERT_TRUE(desktop().windowGoes(length));
    EXPECT_EQ(studio.boxesShown(), 0);

    const fs::path saved = folder / "length.orv";
    ASSERT_TRUE(studio.save(saved));
    const std::unique_ptr<COrvenDoc> doc = readSession(saved);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->length, 10);
    studio.quit();
}
