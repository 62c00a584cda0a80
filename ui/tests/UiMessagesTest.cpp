#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Numbers that two messages share because their receivers never meet: the video-audio
// dialog gets its own extraction notice, the view gets the session change.
const std::map<UINT, std::set<std::string>> kSharedOnPurpose = {
    {WM_APP + 0x01, {"UWM_SESSION_CHANGED", "UWM_AUDIO_EXTRACTED"}},
};

} // namespace

TEST(UiMessagesTest, NumbersAreUniqueExceptThoseSharedOnPurpose) {
    std::map<UINT, std::set<std::string>> byNumber;
    for (const CUiMessageInfo& message : kUiMessages)
        byNumber[message.id].insert(message.name);
    for (const auto& [id, names] : byNumber) {
        if (names.size() == 1)
            continue;
        const auto shared = kSharedOnPurpose.find(id);
        ASSERT_NE(shared, kSharedOnPurpose.end())
            << "WM_APP + " << (id - WM_APP) << " is used by " << names.size() << " messages";
        EXPECT_EQ(names, shared->second);
    }
    for (const auto& [id, names] : kSharedOnPurpose)
        EXPECT_EQ(byNumber[id], names) << "no longer shared: WM_APP + " << (id - WM_APP);
}

TEST(UiMessagesTest, EveryMessageLiesInTheProgramRangeAndTheUnusedOffsetsStayFree) {
    const std::vector<UINT> unused = {0x0C, 0x17, 0x1B, 0x2E, 0x48, 0x49, 0x53, 0x5A};
    std::set<UINT> offsets;
    for (const CUiMessageInfo& message : kUiMessages) {
        EXPECT_GT(message.id, WM_APP) << message.name;
        EXPECT_LE(message.id, WM_APP + 0x61) << message.name;
        offsets.insert(message.id - WM_APP);
    }
    for (UINT offset : unused)
        EXPECT_EQ(offsets.count(offset), 0u) << "offset " << offset;
    // Every other offset up to the last one is taken.
    EXPECT_EQ(offsets.size(), 0x61u - unused.size());
}

TEST(UiMessagesTest, OwnedPayloadsArePostedAndBorrowedOnesOnlySent) {
    for (const CUiMessageInfo& message : kUiMessages) {
        SCOPED_TRACE(message.name);
        if (message.payload == UiMessagePayload::Owned) {
            EXPECT_EQ(message.delivery, UiMessageDelivery::Posted);
        }
        if (message.payload == UiMessagePayload::Borrowed) {
            EXPECT_EQ(message.delivery, UiMessageDelivery::Sent);
        }
        EXPECT_STRNE(message.parameters, "");
        EXPECT_STRNE(message.receiver, "");
    }
}

TEST(UiMessagesTest, ThePostedMessagesAreTheThreeFromOtherThreads) {
    std::set<std::string> posted;
    for (const CUiMessageInfo& message : kUiMessages) {
        if (message.delivery == UiMessageDelivery::Posted)
            posted.insert(message.name);
    }
    EXPECT_EQ(posted, (std::set<std::string>{"UWM_AUDIO_EXTRACTED", "UWM_CD_BURN_DONE",
                                             "UWM_MIXER_ERROR"}));
}
