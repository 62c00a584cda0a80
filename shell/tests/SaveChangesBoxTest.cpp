/*
 * Checks how the button that ended the save question becomes an answer: Yes and No stand for
 * themselves, while OK, 0 and -1 count as Cancel, so an unexpected end is not taken for a choice.
 */
#include "shell/SaveChangesBox.h"

#include "ui/UiDialogMessage.h"

#include <gtest/gtest.h>

TEST(SaveChangesBoxTest, OnlyYesAndNoGoOnAndEveryOtherEndCancels) {
    struct Case {
        int button;
        SaveChangesAnswer answer;
    };
    const Case cases[] = {
        {UiMessageYes, SaveChangesAnswer::Yes},
        {UiMessageNo, SaveChangesAnswer::No},
        {UiMessageCancel, SaveChangesAnswer::Cancel},
        // No button ended it.
        {0, SaveChangesAnswer::Cancel},
        {-1, SaveChangesAnswer::Cancel},
        {UiMessageOk, SaveChangesAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(saveChangesAnswerOf(c.button), c.answer);
    }
}
