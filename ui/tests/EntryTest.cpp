#include "ui/UiControlEdit.h"
#include "ui/UiControlTime.h"

#include "ui/tests/Stage.h"

#include <gtest/gtest.h>

using uitest::Stage;

namespace {

struct EditStage : Stage {
    CUiControlEdit edit;
    CUiControlEdit other;
    EditStage() {
        edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 34), &window, 1);
        other.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 50, 210, 74), &window, 2);
    }
    void clickEdit(int x = 100) { host.click(at(x, 20)); }
    std::vector<std::string> committed() const {
        std::vector<std::string> texts;
        for (const auto& note : window.notes)
            if (note.message == UWM_VALUE_COMMITTED)
                texts.push_back(note.text);
        return texts;
    }
};

} // namespace

TEST(Edit, NumericInputFollowsTheFormat) {
    struct Case {
        const char* format;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"%.2f", "12.5", "12.5"}, {"%.2f", "1.2.3", "1.23"}, {"%.2f", "4a5b", "45"},
        {"%.0f", "3.5", "35"},    {"%.1f", "-7", "7"},
    };
    for (const Case& c : cases) {
        EditStage stage;
        stage.edit.setInputMode(1);
        stage.edit.setFormat(c.format);
        stage.edit.setText("0");
        stage.clickEdit();
        stage.host.type(c.typed);
        EXPECT_EQ(stage.edit.getText(), c.shown) << c.format << " " << c.typed;
    }
}

TEST(Edit, ClickSelectsAllAndTypingReplacesIt) {
    EditStage stage;
    stage.edit.setText("Session");
    stage.clickEdit();
    EXPECT_TRUE(stage.edit.isEditing());
    EXPECT_TRUE(stage.edit.isSelectAll());
    stage.host.type("N");
    EXPECT_EQ(stage.edit.getText(), "N");
    EXPECT_FALSE(stage.edit.isSelectAll());
    stage.host.type("ew");
    EXPECT_EQ(stage.edit.getText(), "New");
}

TEST(Edit, KeysMoveTheCaretAndEdit) {
    struct Case {
        std::vector<UINT> keys;
        const char* text;
        int caret;
    };
    const Case cases[] = {
        {{VK_END}, "abcd", 4},
        {{VK_END, VK_BACK}, "abc", 3},
        {{VK_HOME, VK_DELETE}, "bcd", 0},
        {{VK_HOME, VK_LEFT, VK_LEFT}, "abcd", 0},
        {{VK_END, VK_RIGHT}, "abcd", 4},
        {{VK_HOME, VK_RIGHT, VK_RIGHT, VK_BACK}, "acd", 1},
        {{VK_END, VK_DELETE}, "abcd", 4},
        {{VK_HOME, VK_BACK}, "abcd", 0},
        {{VK_UP, VK_DOWN}, "abcd", 0},
    };
    for (const Case& c : cases) {
        EditStage stage;
        stage.edit.setText("abcd");
        stage.clickEdit();
        for (UINT key : c.keys)
            EXPECT_FALSE(stage.host.key(key)); // taken before translation: no character
        EXPECT_EQ(stage.edit.getText(), c.text);
        EXPECT_EQ(stage.edit.getCaret(), c.caret);
        EXPECT_FALSE(stage.edit.isSelectAll());
    }
}

TEST(Edit, ClickPlacesTheCaretWithinTheText) {
    EditStage stage;
    stage.edit.setText("abcdef");
    stage.clickEdit();
    stage.clickEdit(); // clears the selection
    EXPECT_FALSE(stage.edit.isSelectAll());
    stage.host.click(Stage::at(11, 20)); // left of the text
    EXPECT_EQ(stage.edit.getCaret(), 0);
    stage.host.click(Stage::at(200, 20)); // past its end
    EXPECT_EQ(stage.edit.getCaret(), 6);
    stage.host.type("X");
    EXPECT_EQ(stage.edit.getText(), "abcdefX");
}

TEST(Edit, EnterCommitsAndTheParentMayReplaceTheValue) {
    EditStage stage;
    stage.edit.setInputMode(1);
    stage.edit.setFormat("%.2f");
    stage.edit.setText("1.00");
    stage.window.replaceCommitted = "7.00";
    stage.clickEdit();
    stage.host.type("7");
    stage.host.key(VK_RETURN);
    ASSERT_EQ(stage.committed(), std::vector<std::string>{"7"});
    EXPECT_EQ(stage.window.notes.back().lParam, reinterpret_cast<LPARAM>(&stage.edit));
    EXPECT_FALSE(stage.edit.isEditing());
    EXPECT_EQ(stage.edit.getText(), "7.00");
    EXPECT_EQ(stage.edit.GetWindowTextString(), "7.00");
}

TEST(Edit, EscRestoresAndNotifiesOnceThroughTheFocusLoss) {
    EditStage stage;
    stage.edit.setText("Alpha");
    stage.clickEdit();
    stage.host.type("Beta");
    stage.host.key(VK_ESCAPE);
    EXPECT_EQ(stage.edit.getText(), "Alpha");
    EXPECT_EQ(stage.committed(), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(CWnd::GetFocus(), &stage.window);
}

TEST(Edit, FocusLossCommitsAndTheCaretBlinks) {
    EditStage stage;
    stage.edit.setText("x");
    stage.clickEdit();
    stage.clickEdit();
    EXPECT_TRUE(stage.edit.isCaretVisible());
    stage.host.advance(500);
    EXPECT_FALSE(stage.edit.isCaretVisible());
    stage.host.advance(500);
    EXPECT_TRUE(stage.edit.isCaretVisible());
    stage.host.key(VK_END);
    stage.host.type("y");
    stage.host.click(Stage::at(100, 60)); // the other edit takes the focus
    EXPECT_EQ(stage.committed(), std::vector<std::string>{"xy"});
    EXPECT_FALSE(stage.edit.isEditing());
}

TEST(Edit, ModesSetTheAlignmentAndTheDecimalPoint) {
    EditStage stage;
    stage.edit.setFormat("%.2f");
    stage.edit.setInputMode(0);
    stage.edit.setText("");
    stage.clickEdit();
    stage.host.type("a.b.");
    EXPECT_EQ(stage.edit.getText(), "a.b.");
}

namespace {

struct TimeStage : Stage {
    CUiControlTime time;
    TimeStage() {
        time.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 34), &window, 3);
        time.setText("00:00:00");
    }
    void start() { host.click(at(50, 20)); }
};

} // namespace

TEST(Time, DigitsAreCheckedAgainstTheClock) {
    struct Case {
        const char* start;
        std::vector<UINT> keys;
        const char* shown;
        int caret;
    };
    const Case cases[] = {
        {"00:00:00", {'2', '5'}, "20:00:00", 1},
        {"00:00:00", {'2', '3'}, "23:00:00", 3},
        {"00:00:00", {VK_RIGHT, VK_RIGHT, '7'}, "00:00:00", 3},
        {"00:00:00", {VK_RIGHT, VK_RIGHT, '5', '9', '5', '9'}, "00:59:59", 7},
        {"00:00:00", {VK_NUMPAD0 + 1, VK_NUMPAD0 + 2, VK_NUMPAD0 + 3}, "12:30:00", 4},
        {"12:34:56", {VK_END, VK_RIGHT}, "12:34:56", 7},
        {"12:34:56", {VK_RIGHT, VK_RIGHT, VK_LEFT}, "12:34:56", 1},
        {"12:34:56", {VK_END, VK_HOME, VK_LEFT}, "12:34:56", 0},
        {"12:34:56", {VK_END, '9'}, "12:34:59", 7},
        {"12:34:56", {'A', VK_SPACE}, "12:34:56", 0},
    };
    for (const Case& c : cases) {
        TimeStage stage;
        stage.time.setText(c.start);
        stage.start();
        for (UINT key : c.keys)
            EXPECT_FALSE(stage.host.key(key));
        EXPECT_EQ(stage.time.getShownText(), c.shown) << c.start;
        EXPECT_EQ(stage.time.getCaret(), c.caret) << c.start;
    }
}

TEST(Time, CommitAndCancel) {
    TimeStage stage;
    stage.start();
    stage.host.key('1');
    stage.host.key(VK_RETURN);
    ASSERT_EQ(stage.window.count(UWM_VALUE_COMMITTED), 1);
    EXPECT_EQ(stage.window.notes.back().text, "10:00:00");
    int h = 0, m = 0, s = 0;
    stage.time.getTime(h, m, s);
    EXPECT_EQ(h, 10);

    stage.window.notes.clear();
    stage.time.SetFocus();
    stage.start();
    stage.host.key('2');
    stage.host.key(VK_ESCAPE);
    EXPECT_EQ(stage.time.getShownText(), "10:00:00");
    ASSERT_EQ(stage.window.count(UWM_VALUE_COMMITTED), 1);
    EXPECT_EQ(stage.window.notes.back().text, "10:00:00");
}

TEST(Time, RefusesTextThatIsNoTime) {
    TimeStage stage;
    stage.time.setText("01:02:03");
    for (const char* bad : {"", "1:02:03", "24:00:00", "00:60:00", "00:00:60", "aa:bb:cc",
                            "01-02-03", "01:02:03:04"}) {
        EXPECT_FALSE(stage.time.setText(bad)) << bad;
        EXPECT_FALSE(stage.time.setShownText(bad)) << bad;
    }
    EXPECT_EQ(stage.time.getShownText(), "01:02:03");
    EXPECT_TRUE(stage.time.setText("23:59:59"));
}

TEST(Time, AMaximumOfHoursLetsADurationReachIt) {
    struct Case {
        int maxHours;
        const char* text;
        bool taken;
        std::vector<UINT> keys; // typed from 00:00:00
        const char* typed;
    };
    const Case cases[] = {
        {23, "24:00:00", false, {'2', '4'}, "20:00:00"},
        {24, "24:00:00", true, {'2', '4'}, "24:00:00"},
        {24, "24:30:00", true, {'2', '4', '3'}, "24:30:00"},
        {24, "25:00:00", false, {'2', '5'}, "20:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxHours) + " " + c.text);
        TimeStage stage;
        stage.time.setMaxHours(c.maxHours);
        EXPECT_EQ(stage.time.setText(c.text), c.taken);
        EXPECT_EQ(stage.time.setShownText(c.text), c.taken);
        stage.time.setText("00:00:00");
        stage.start();
        for (UINT key : c.keys)
            stage.host.key(key);
        EXPECT_EQ(stage.time.getShownText(), c.typed);
        stage.host.key(VK_RETURN);
        EXPECT_EQ(stage.window.notes.back().text, c.typed);
        EXPECT_EQ(stage.time.GetWindowTextString(), c.typed) << "the commit keeps it";
    }
}
