#include "core/music/GeneralMidiMap.h"
#include "core/music/MusicInstrument.h"

#include "core/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {
CMusicInstrumentCatalogue catalogue() {
    CMusicInstrumentCatalogue rows;
    EXPECT_TRUE(initInstrumentCatalogue(rows));
    return rows;
}

int countWithBit(const CMusicInstrumentCatalogue& rows, int bit) {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row.groups & bit; }));
}
} // namespace

TEST(InstrumentCatalogue, HoldsTheFortyNineRowsInOrder) {
    const auto rows = catalogue();
    ASSERT_EQ(rows.size(), 49u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].program, static_cast<int>(i));
        EXPECT_EQ(rows[i].reserved, 0);
        EXPECT_GE(rows[i].highestKey - rows[i].lowestKey, 12) << rows[i].name;
        EXPECT_TRUE(rows[i].groups & kInstrumentGroupAll);
    }
    struct Row {
        int index;
        const char* name;
        int lowest, highest;
        double volume;
        bool decaying;
        int groups;
    };
    const Row samples[] = {
        {0, "Grand Piano", 36, 81, 1.0, true, 1 + 4 + 8},
        {4, "Jazzy Organ", 57, 72, 0.8, true, 1 + 4 + 8},
        {12, "Wave Bell", 48, 72, 0.6, true, 1 + 4 + 16},
        {13, "Orchestral Harp", 59, 71, 0.9, true, 1 + 4 + 32},
        {19, "6-String", 43, 84, 1.0, true, 1 + 4 + 64},
        {29, "Cello", 40, 65, 0.6, false, 1 + 2 + 128},
        {38, "Solo Voice", 43, 84, 0.8, false, 1 + 2 + 256},
        {40, "Bell Pad", 48, 91, 1.0, true, 1 + 4 + 512},
        {45, "Halo Pad", 48, 96, 0.7, true, 1 + 4 + 512},
        {48, "Goblin", 48, 88, 0.9, false, 1 + 2 + 512},
    };
    for (const Row& expected : samples) {
        const CMusicInstrument& row = rows[static_cast<std::size_t>(expected.index)];
        EXPECT_EQ(row.name, expected.name);
        EXPECT_EQ(row.lowestKey, expected.lowest) << row.name;
        EXPECT_EQ(row.highestKey, expected.highest) << row.name;
        EXPECT_DOUBLE_EQ(row.volume, expected.volume) << row.name;
        EXPECT_EQ(row.decaying, expected.decaying) << row.name;
        EXPECT_EQ(row.groups, expected.groups) << row.name;
    }
}

TEST(InstrumentCatalogue, GroupBitsSelectTheirRows) {
    const auto rows = catalogue();
    const std::pair<int, int> groups[] = {
        {kInstrumentGroupAll, 49},        {kInstrumentGroupSoft, 23},
        {kInstrumentGroupPercussion, 26}, {kInstrumentGroupKeyboards, 5},
        {kInstrumentGroupVibes, 8},       {kInstrumentGroupHarps, 4},
        {kInstrumentGroupGuitars, 6},     {kInstrumentGroupStrings, 8},
        {kInstrumentGroupChoirs, 8},      {kInstrumentGroupPads, 10},
    };
    for (const auto& [bit, count] : groups)
        EXPECT_EQ(countWithBit(rows, bit), count) << bit;
    for (const CMusicInstrument& row : rows) {
        EXPECT_EQ((row.groups & kInstrumentGroupPercussion) != 0, row.decaying) << row.name;
        EXPECT_EQ((row.groups & kInstrumentGroupSoft) != 0, !row.decaying) << row.name;
    }
    EXPECT_STREQ(getInstrumentGroupName(0), "All Instruments");
    EXPECT_STREQ(getInstrumentGroupName(9), "Pads");
}

TEST(InstrumentCatalogue, PickInstrumentSetKeepsCountsOrderAndDistinctRows) {
    const auto rows = catalogue();
    std::vector<int> set{3, 4};
    EXPECT_TRUE(pickInstrumentSet(rows, 0, 0, set));
    EXPECT_TRUE(set.empty());

    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        seedRandomWith(seed);
        ASSERT_TRUE(pickInstrumentSet(rows, 5, 5, set));
        ASSERT_EQ(set.size(), 10u);
        EXPECT_EQ(std::set<int>(set.begin(), set.end()).size(), 10u);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(rows[static_cast<std::size_t>(set[static_cast<std::size_t>(i)])].decaying,
                      i < 5);
    }
    // More than the catalogue holds stops at every row of that kind.
    ASSERT_TRUE(pickInstrumentSet(rows, 30, 30, set));
    EXPECT_EQ(set.size(), 49u);
}

TEST(GeneralMidiMap, MapsRowsAndKitsIntoTheFont) {
    for (int row = 0; row < 49; ++row) {
        EXPECT_GE(getGeneralMidiProgram(row), 0);
        EXPECT_LE(getGeneralMidiProgram(row), 127);
    }
    EXPECT_EQ(getGeneralMidiProgram(0), 0);   // Grand Piano
    EXPECT_EQ(getGeneralMidiProgram(13), 46); // Orchestral Harp
    EXPECT_EQ(getGeneralMidiProgram(29), 42); // Cello
    EXPECT_EQ(getGeneralMidiProgram(-1), 0);
    EXPECT_EQ(getGeneralMidiProgram(49), 0);
    const int kits[] = {0, 8, 16, 24, 32, 40, 48};
    for (int kit = 0; kit < kDrumKitCount; ++kit)
        EXPECT_EQ(getGeneralMidiDrumKit(kit), kits[kit]);
    EXPECT_EQ(getGeneralMidiDrumKit(7), 0);
}
