#include "core/base/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
std::vector<int> draws(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(getRandom15());
    return values;
}
} // namespace

TEST(Random, StaysInRangeAndCoversIt) {
    seedRandomWith(12345);
    double lowest = 1.0, highest = 0.0, sum = 0.0;
    constexpr int kCount = 200000;
    for (int i = 0; i < kCount; ++i) {
        const double value = getRandom01();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sum += value;
    }
    EXPECT_EQ(lowest, 0.0);
    EXPECT_GT(highest, 0.9999);
    EXPECT_NEAR(sum / kCount, 0.5, 0.01);
    for (int n : {1, 2, 7, 100}) {
        for (int i = 0; i < 70000; ++i) {
            const int value = getRandomInt(n);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
        }
    }
}

TEST(Random, SameSeedSameSequence) {
    seedRandomWith(7);
    const auto first = draws(50);
    seedRandomWith(7);
    EXPECT_EQ(draws(50), first);
    seedRandomWith(8);
    EXPECT_NE(draws(50), first);
}

TEST(Random, EachThreadHasItsOwnSequence) {
    seedRandomWith(99);
    const auto expected = draws(100);
    seedRandomWith(99);
    std::vector<int> here;
    std::vector<int> other;
    // The other thread starts from its own initial state and does not disturb this one.
    std::thread worker([&] {
        seedRandomWith(99);
        other = draws(100);
    });
    for (int i = 0; i < 100; ++i)
        here.push_back(getRandom15());
    worker.join();
    EXPECT_EQ(here, expected);
    EXPECT_EQ(other, expected);

    std::vector<int> fresh;
    std::thread unseeded([&] { fresh = draws(3); });
    unseeded.join();
    seedRandomWith(1);
    EXPECT_EQ(fresh, draws(3)); // a new thread starts from seed 1
}

TEST(Random, AFixedSeedMakesEveryThreadRepeatItsSequence) {
    fixRandomSeed(4321);
    seedRandom();
    const auto here = draws(20);
    std::vector<int> other;
    std::thread worker([&] {
        seedRandom();
        other = draws(20);
    });
    worker.join();
    EXPECT_EQ(other, here);
    seedRandomWith(4321);
    EXPECT_EQ(draws(20), here);
}

TEST(Random, AStreamKeepsItsSequenceWhicheverThreadDrawsFromIt) {
    seedRandomWith(55);
    const auto expected = draws(40);
    // The stream starts where this thread stands and is drawn from in turns by two threads.
    seedRandomWith(55);
    CRandomStream stream = currentRandomStream();
    std::vector<int> drawn;
    for (int turn = 0; turn < 4; ++turn) {
        auto drawTen = [&] {
            const CRandomStreamScope scope(stream);
            for (int i = 0; i < 10; ++i)
                drawn.push_back(getRandom15());
        };
        if (turn % 2 == 0) {
            drawTen();
        } else {
            std::thread worker(drawTen);
            worker.join();
        }
    }
    EXPECT_EQ(drawn, expected);
    // The thread's own sequence did not move while the stream was drawn from.
    seedRandomWith(55);
    const auto again = draws(40);
    seedRandomWith(55);
    {
        CRandomStream other = currentRandomStream();
        const CRandomStreamScope scope(other);
        draws(25);
        seedRandomWith(3); // seeds the stream, not the thread
    }
    EXPECT_EQ(draws(40), again);
}

TEST(Random, ScopesNestAndRestoreTheOuterStream) {
    CRandomStream outer{11};
    CRandomStream inner{22};
    seedRandomWith(11);
    const auto outerExpected = draws(6);
    seedRandomWith(22);
    const auto innerExpected = draws(3);
    std::vector<int> outerDrawn;
    std::vector<int> innerDrawn;
    {
        const CRandomStreamScope outerScope(outer);
        outerDrawn = draws(3);
        {
            const CRandomStreamScope innerScope(inner);
            innerDrawn = draws(3);
        }
        const auto rest = draws(3);
        outerDrawn.insert(outerDrawn.end(), rest.begin(), rest.end());
    }
    EXPECT_EQ(outerDrawn, outerExpected);
    EXPECT_EQ(innerDrawn, innerExpected);
}
