/*
 * Shuffles one order vector 200 times in a row for each of several list lengths, reseeding before
 * each pass. A pass must hold each index once and must not open with the index that closed the
 * pass before it.
 */
#include "core/engine/PlayOrder.h"

#include "core/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

namespace {

TEST(PlayOrder, EveryPassPlaysEachFileOnceAndNeverRepeatsTheLastOneFirst) {
    for (int files : {1, 2, 3, 5, 12}) {
        SCOPED_TRACE(files);
        std::vector<int> order(static_cast<std::size_t>(files));
        std::iota(order.begin(), order.end(), 0);
        std::set<std::vector<int>> seen;
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            seedRandomWith(seed);
            // Read before the shuffle changes order in place; with seed 1 it is files - 1, the end
            // of the initial ascending order.
            const int last = order.back();
            shufflePlayOrder(order);
            std::vector<int> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> all(sorted.size());
            std::iota(all.begin(), all.end(), 0);
            ASSERT_EQ(sorted, all) << "seed " << seed;
            if (files > 1) {
                EXPECT_NE(order.front(), last) << "seed " << seed;
            }
            seen.insert(order);
        }
        // Two files have one pass that does not repeat the last; more come in several orders.
        EXPECT_EQ(seen.size() > 1, files > 2);
        if (files >= 5) {
            EXPECT_GT(seen.size(), 20u);
        }
    }
}

} // namespace
