/*
 * Checks the curve CGraph, its stored form and its use by several threads, and the stored form of
 * CAutoGraph. An edit builds a new version of the points under the writer lock and publishes it;
 * the replaced version is retired and freed by an edit that finds no reader counted in. Readers
 * take no lock: they raise the count, use the current version and lower the count again. The
 * threaded tests rely on this, and CGraphTestAccess lets them stop a writer or a reader halfway.
 */
#include "core/model/Graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "core/model/Archive.h"
#include "core/model/AutoGraph.h"

// Reaches the curve's writer lock and its reader count, as a writer and a reader do.
class CGraphTestAccess {
public:
    // The lock lasts as long as the returned object. Calling retiredCount on the same thread
    // meanwhile would lock the mutex twice, which std::mutex does not allow.
    static std::unique_lock<std::mutex> holdWriters(CGraph& graph) {
        return std::unique_lock(graph.writeLock_);
    }
    // Counts a reader in and takes the current points, as evaluate does.
    static const std::vector<CDPoint>& enterReader(const CGraph& graph) {
        // The count must rise before the pointer is loaded. In the other order a writer could see
        // no readers and free the version between the two steps. The returned reference is good
        // until leaveReader.
        graph.readers_.fetch_add(1);
        return graph.current_.load()->points;
    }
    // Needs one call for each enterReader; while the count stays above zero, retired versions pile
    // up.
    static void leaveReader(const CGraph& graph) { graph.readers_.fetch_sub(1); }
    static std::size_t retiredCount(CGraph& graph) {
        std::lock_guard guard(graph.writeLock_);
        return graph.retired_.size();
    }
};

TEST(Graph, NewCurveIsHalfInsideAndZeroOutside) {
    CGraph graph;
    for (double t : {0.0, 0.25, 1.0})
        EXPECT_DOUBLE_EQ(graph.evaluate(t), 0.5) << t;
    EXPECT_EQ(graph.evaluate(1.5), 0.0);
    EXPECT_EQ(graph.evaluate(-0.1), 0.0);
}

TEST(Graph, PeakWithAndWithoutSmoothing) {
    CGraph graph;
    graph.setPoint(0, {0, 0});
    graph.setPoint(1, {1, 0});
    graph.insertPoint({0.5, 1});
    EXPECT_DOUBLE_EQ(graph.evaluate(0.5), 1.0);
    EXPECT_DOUBLE_EQ(graph.evaluate(0.25), 0.5);
    graph.setSmooth(true);
    // 48 is 3 points doubled four times. Cutting the corners at a quarter of each segment puts
    // points at (0.375, 0.75) and (0.625, 0.75), so the peak drops from 1 to 0.75, while the
    // middle of a slope, at 0.25, keeps its level.
    EXPECT_EQ(graph.getSmoothedCount(), 48);
    EXPECT_DOUBLE_EQ(graph.evaluate(0.5), 0.75);
    EXPECT_DOUBLE_EQ(graph.evaluate(0.25), 0.5);
    // Two points remain, which leaves no corner to cut, so smoothing switches itself off and its
    // points are dropped.
    graph.removePoint(1);
    EXPECT_FALSE(graph.isSmooth());
    EXPECT_EQ(graph.getSmoothedCount(), 0);
}

// A run of readings from one version gives what the readings one by one give.
TEST(Graph, ManyReadingsAtOnceGiveTheSingleReadings) {
    CGraph graph;
    graph.setPoint(0, {0, 0.1});
    graph.setPoint(1, {1, 0.9});
    graph.insertPoint({0.3, 1.4});
    graph.insertPoint({0.6, 0.2});
    // Covers both outsides, the ends, times exactly on a point and a NaN. As NaN never equals
    // itself, the comparison below also demands an ordinary number for the NaN time.
    const std::vector<double> times = {
        -0.5, 0.0, 0.1, 0.3, 0.45, 0.6, 0.999, 1.0, 1.5, std::numeric_limits<double>::quiet_NaN()};
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smoothed" : "straight");
        graph.setSmooth(smooth);
        // Filled with -1, so that an entry evaluateMany leaves out is noticed.
        std::vector<double> values(times.size(), -1.0);
        graph.evaluateMany(times.data(), values.data(), times.size());
        for (std::size_t k = 0; k < times.size(); ++k)
            EXPECT_EQ(values[k], graph.evaluate(times[k])) << times[k];
    }
}

TEST(Graph, VerticalStepGivesTheEarlierLevel) {
    CGraph graph;
    graph.setConstant(0.2);
    graph.insertPoint({0.5, 0.2});
    // A point at an x already in use goes behind the one there, giving (0.5, 0.2), (0.5, 0.9), (1,
    // 0.2). At 0.75 the level is therefore halfway from 0.9 to 0.2, which is 0.55.
    graph.insertPoint({0.5, 0.9});
    EXPECT_DOUBLE_EQ(graph.evaluate(0.5), 0.2);
    EXPECT_DOUBLE_EQ(graph.evaluate(0.75), 0.9 + 0.5 * (0.2 - 0.9));
}

TEST(Graph, PointEditsKeepTheEndsInPlace) {
    CGraph graph;
    graph.insertPoint({0.4, 0.1});
    graph.insertPoint({0.6, 0.3});
    // An end point takes the new level but keeps its x, here 0 instead of 0.3.
    graph.movePoint(0, 0.3, 0.7);
    CDPoint first;
    graph.getPoint(0, first);
    EXPECT_EQ(first, (CDPoint{0.0, 0.7}));
    graph.movePoint(1, 0.9, 0.2); // limited by its right neighbour
    CDPoint inner;
    graph.getPoint(1, inner);
    EXPECT_EQ(inner, (CDPoint{0.6, 0.2}));
    // Points 0 and 3 are the two ends, which cannot be removed.
    graph.removePoint(0);
    graph.removePoint(3);
    EXPECT_EQ(graph.getPointCount(), 4);
    graph.movePoint(9, 0.5, 0.5); // out of range: nothing
    graph.setPoint(9, {0.5, 0.5});
    EXPECT_EQ(graph.getPointCount(), 4);
}

TEST(Graph, StoredFormAndDamagedRecords) {
    CGraph graph;
    graph.setConstant(0.25);
    graph.insertPoint({0.5, 1.0});
    graph.setSmooth(true);
    CArchive out;
    graph.Serialize(out);
    // Four bytes for the smoothing, four for the count and 16 per point make 56. The 48 smoothed
    // points are not stored; loading has to build them again.
    ASSERT_EQ(out.bytes().size(), 8u + 3 * 16);
    EXPECT_EQ(out.bytes()[0], 1); // smooth
    EXPECT_EQ(out.bytes()[4], 3); // count

    CGraph back;
    CArchive in(out.bytes());
    back.Serialize(in);
    EXPECT_EQ(back.getPoints(), graph.getPoints());
    EXPECT_DOUBLE_EQ(back.evaluate(0.5), graph.evaluate(0.5));

    // Expects the record to be refused before anything is published: 0.5 is the level of a new
    // curve.
    auto damaged = [](std::vector<std::uint8_t> bytes) {
        CGraph target;
        CArchive archive(std::move(bytes));
        EXPECT_THROW(target.Serialize(archive), CArchiveException);
        EXPECT_DOUBLE_EQ(target.evaluate(0.5), 0.5); // untouched
    };
    // The data for the one point is complete, so the refusal comes from the count and not from a
    // short record.
    std::vector<std::uint8_t> onePoint = {0, 0, 0, 0, 1, 0, 0, 0};
    onePoint.resize(8 + 16);
    damaged(onePoint);
    std::vector<std::uint8_t> notFinite = {0, 0, 0, 0, 2, 0, 0, 0};
    notFinite.resize(8 + 32);
    notFinite[8 + 7] = 0x7F; // x of the first point: 0x7F00.. with 0xF0 is infinity
    notFinite[8 + 6] = 0xF0;
    damaged(notFinite);
    // The count asks for 9 * 16 = 144 bytes of points, but 32 follow.
    std::vector<std::uint8_t> tooMany = {0, 0, 0, 0, 9, 0, 0, 0};
    tooMany.resize(8 + 32);
    damaged(tooMany);
}

TEST(Graph, ReadersDoNotWaitForAWriter) {
    CGraph graph;
    graph.setConstant(0.25);
    graph.insertPoint({0.5, 0.75});
    graph.setSmooth(true);
    CGraph target;
    {
        // A writer in the middle of an edit: every reading still goes through, from
        // another thread (a reader that took the writers' lock would never return).
        auto held = CGraphTestAccess::holdWriters(graph);
        std::thread reader([&] {
            // The peak rises 0.5 above the ends, and corner cutting keeps three quarters of that:
            // 0.625.
            EXPECT_DOUBLE_EQ(graph.evaluate(0.5), 0.25 + 0.5 * 0.75);
            EXPECT_EQ(graph.getPointCount(), 3);
            EXPECT_EQ(graph.getSmoothedCount(), 48);
            EXPECT_FALSE(graph.isFlat());
            EXPECT_TRUE(graph.isSmooth());
            CArchive out;
            graph.Serialize(out);
            EXPECT_EQ(out.bytes().size(), 8u + 3 * 16);
            target.copyFrom(graph);
        });
        reader.join();
    }
    EXPECT_EQ(target.getPoints(), graph.getPoints());
    EXPECT_DOUBLE_EQ(target.evaluate(0.5), graph.evaluate(0.5));
}

TEST(Graph, AVersionInUseOutlivesEditsAndIsFreedAfterwards) {
    CGraph graph;
    graph.setConstant(0.25);
    const std::vector<CDPoint> before = graph.getPoints();
    const std::vector<CDPoint>& held = CGraphTestAccess::enterReader(graph);
    // Two edits in each of 20 rounds retire 40 versions. From the second round on, movePoint sets
    // point 1 to the values it already has, and that still publishes a version.
    for (int i = 1; i <= 20; ++i) {
        graph.insertPoint({i / 21.0, 0.5});
        graph.movePoint(1, 0.01, 0.9);
    }
    // Every replaced version waits, the one the reader holds among them.
    EXPECT_EQ(CGraphTestAccess::retiredCount(graph), 40u);
    EXPECT_EQ(held, before);
    // This reading sees the newest curve, and its own count in and out leaves the held reader
    // counted.
    EXPECT_DOUBLE_EQ(graph.evaluate(0.5), 0.5);
    CGraphTestAccess::leaveReader(graph);
    // Leaving frees nothing by itself; this next edit finds no reader and clears the 40 versions
    // together with the one it replaces.
    graph.setPoint(0, {0.0, 0.1});
    EXPECT_EQ(CGraphTestAccess::retiredCount(graph), 0u);
    // Edits that change nothing publish nothing.
    graph.removePoint(0);
    graph.movePoint(99, 0.5, 0.5);
    graph.setPoint(-1, {0.5, 0.5});
    EXPECT_EQ(CGraphTestAccess::retiredCount(graph), 0u);
    EXPECT_EQ(graph.getPointCount(), 22);
}

// A curve-editor drag and its smoothing toggles while the mixer thread reads: every reading
// sees a whole curve (all levels lie in 0.2..0.8, and so do the corner-cut ones).
TEST(Graph, ReadingsWhileAnotherThreadEditsSeeWholeCurves) {
    CGraph graph;
    graph.setConstant(0.5);
    CGraph pattern;
    pattern.setConstant(0.2);
    pattern.insertPoint({0.5, 0.8});
    std::atomic<bool> editing = true;
    std::thread writer([&] {
        for (int i = 0; i < 400; ++i) {
            // Times run from 0.05 to 0.95 and levels from 0.2 to 0.8, the range the reader checks.
            graph.insertPoint({(i % 19 + 1) / 20.0, 0.2 + (i % 7) * 0.1});
            // The index can reach the point count, one past the last point; such a move does
            // nothing.
            graph.movePoint(1 + i % graph.getPointCount(), (i % 13) / 13.0, 0.8);
            graph.setSmooth(i % 3 == 0);
            if (i % 5 == 0)
                graph.removePoint(1);
            if (i % 50 == 49)
                graph.copyFrom(pattern);
        }
        editing = false;
    });
    int wrong = 0;
    int readings = 0;
    // The second condition makes sure of one round of readings even if the writer has finished
    // before the loop starts.
    while (editing.load() || readings == 0) {
        for (int k = 0; k <= 100; ++k) {
            const double level = graph.evaluate(k / 100.0);
            // The small margin allows for rounding in sums such as 0.2 + 6 * 0.1.
            wrong += level < 0.2 - 1e-12 || level > 0.8 + 1e-12;
        }
        wrong += graph.getPointCount() < 2;
        ++readings;
    }
    writer.join();
    EXPECT_EQ(wrong, 0) << readings << " readings";
    // With the writer joined and no reader left, nothing may stay retired after this call.
    graph.setSmooth(false);
    EXPECT_EQ(CGraphTestAccess::retiredCount(graph), 0u);
}

TEST(AutoGraph, StoredForm) {
    CAutoGraph walk;
    walk.min = 1;
    walk.max = 2;
    walk.lower = 1.25;
    walk.upper = 1.75;
    walk.rate = 5;
    CArchive out;
    walk.Serialize(out);
    EXPECT_EQ(out.bytes().size(), 36u);
    CAutoGraph back;
    CArchive in(out.bytes());
    back.Serialize(in);
    EXPECT_EQ(back.lower.load(), 1.25);
    EXPECT_EQ(back.rate.load(), 5);
    std::vector<std::uint8_t> badRate = out.bytes();
    // The rate follows 32 bytes of limits. Names exist for rates 0 to 6, so 7 is the first value
    // to be refused.
    badRate[32] = 7;
    CArchive bad(badRate);
    EXPECT_THROW(back.Serialize(bad), CArchiveException);
    EXPECT_STREQ(getAutoGraphRateName(0), "Fastest change rate");
    EXPECT_STREQ(getAutoGraphRateName(6), "Slowest change rate");
}

TEST(Graph, SetPointsReplacesTheListOrRefusesIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<CDPoint> given;
        bool taken;
        std::vector<CDPoint> expected;
    };
    const std::vector<CDPoint> before{{0.0, 0.3}, {0.5, 0.6}, {1.0, 0.3}};
    const std::vector<CDPoint> tooMany(kMaxGraphPoints + 1, CDPoint{0.5, 0.5});
    // Finite values out of range are limited, so x = 2 becomes 1 and y = -1 becomes 0. A wrong
    // number of points or a value that is not finite refuses the whole list and keeps the old one.
    const Case cases[] = {
        {"four points",
         {{0, 0.1}, {0.2, 0.9}, {0.7, 0.4}, {1, 0.2}},
         true,
         {{0, 0.1}, {0.2, 0.9}, {0.7, 0.4}, {1, 0.2}}},
        {"limited like any point",
         {{-0.5, -1}, {0.5, 7}, {2, 0.5}},
         true,
         {{0, 0}, {0.5, kMaxGraphLevel}, {1, 0.5}}},
        {"one point", {{0.5, 0.5}}, false, before},
        {"too many", tooMany, false, before},
        {"not a number", {{0, 0.2}, {0.5, nan}, {1, 0.2}}, false, before},
        {"infinite", {{0, inf}, {1, 0.2}}, false, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraph graph;
        graph.setPoints(before);
        // The expected lists have three points or more, so the smoothing can stay whether or not
        // the list is taken.
        graph.setSmooth(true);
        EXPECT_EQ(graph.setPoints(c.given), c.taken);
        EXPECT_EQ(graph.getPoints(), c.expected);
        EXPECT_TRUE(graph.isSmooth()) << "the smoothing stays";
        EXPECT_GT(graph.getSmoothedCount(), 0);
    }
    CGraph two;
    two.setSmooth(true);
    two.setPoints({{0, 0.1}, {1, 0.9}});
    EXPECT_FALSE(two.isSmooth()) << "two points cannot be smoothed, as removePoint has it";
}

// The curve editor rewrites whole curves (More, Flip, the slider) while the mixer reads:
// a reader sees the list before or after, never a mix of both.
TEST(Graph, SetPointsIsSeenWhole) {
    // One level for the whole list makes a mix of two versions show up as two different values.
    const auto level = [](double y) {
        std::vector<CDPoint> points;
        for (int i = 0; i < 100; ++i)
            points.push_back({i / 99.0, y});
        return points;
    };
    const std::vector<CDPoint> low = level(0.2);
    const std::vector<CDPoint> high = level(0.8);
    CGraph graph;
    graph.setPoints(low);
    std::atomic<bool> editing = true;
    std::thread writer([&] {
        // Starts with high, since the curve already holds low.
        for (int i = 0; i < 2000; ++i)
            graph.setPoints(i % 2 ? low : high);
        editing = false;
    });
    int mixed = 0;
    int readings = 0;
    while (editing.load() || readings == 0) {
        const std::vector<CDPoint> seen = graph.getPoints();
        // Exact comparison is enough, as the levels are copied and not calculated.
        mixed += seen.size() != 100 || std::any_of(seen.begin(), seen.end(), [&](const CDPoint& p) {
                     return p.y != seen.front().y;
                 });
        ++readings;
    }
    writer.join();
    EXPECT_EQ(mixed, 0) << readings << " readings";
}
