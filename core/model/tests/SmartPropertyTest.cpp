#include "core/model/SmartProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/model/Archive.h"

namespace {

void makePercent(CSmartProperty& property) {
    property.init(TypePropertyMode::Value, "Volume", "%", "%.0f", false, 0, 100);
}

} // namespace

TEST(SmartProperty, EvaluationByMode) {
    CSmartProperty carrier;
    carrier.init(TypePropertyMode::Value, "Carrier", "Hz", "%.0f", false, 20, 20000);
    EXPECT_EQ(carrier.getValue(), 10010);
    carrier.setMode(TypePropertyMode::Graph);
    EXPECT_DOUBLE_EQ(carrier.evaluate(0.3), 10010);

    CSmartProperty volume;
    makePercent(volume);
    volume.setValue(0);
    volume.setMode(TypePropertyMode::Graph);
    EXPECT_NEAR(volume.evaluate(0.5), 0.01, 1e-12);
    volume.setMode(7);
    EXPECT_EQ(volume.evaluate(0.5), 0.0);
}

TEST(SmartProperty, ValuesAreLimitedToTheRange) {
    CSmartProperty volume;
    makePercent(volume);
    CArchive out;
    out << std::int32_t{0} << 0.0 << 100.0 << 150.0; // a stored value above the range
    CGraph graph;
    graph.Serialize(out);
    CAutoGraph walk;
    walk.Serialize(out);
    CArchive in(out.bytes());
    volume.Serialize(in);
    EXPECT_EQ(volume.evaluate(0.5), 100);
}

TEST(SmartProperty, CopyKeepsTheTargetsTexts) {
    CSmartProperty source;
    source.init(TypePropertyMode::Value, "Gap", "seconds", "%.0f", false, 0, 30);
    source.setValue(12);
    source.setMode(TypePropertyMode::Graph);
    source.graph().insertPoint({0.5, 0.9});
    source.autoGraph().rate = 1;
    CSmartProperty target;
    makePercent(target);
    target.copyFrom(source);
    EXPECT_EQ(target.getName(), "Volume");
    EXPECT_EQ(target.getUnit(), "%");
    EXPECT_EQ(target.getMax(), 30);
    EXPECT_EQ(target.getMode(), TypePropertyMode::Graph);
    EXPECT_EQ(target.graph().getPoints(), source.graph().getPoints());
    EXPECT_EQ(target.autoGraph().rate.load(), 1);
}

TEST(SmartProperty, StoredRangeReplacesTheInitRangeUnlessUnusable) {
    struct Case {
        double min, max;
        double expectMin, expectMax;
    };
    const Case cases[] = {
        {10, 20, 10, 20},
        {20, 10, 0, 100},
        {5, 5, 0, 100},
        {std::numeric_limits<double>::quiet_NaN(), 1, 0, 100},
    };
    for (const Case& c : cases) {
        CArchive out;
        out << std::int32_t{1} << c.min << c.max << 15.0;
        CGraph graph;
        graph.Serialize(out);
        CAutoGraph walk;
        walk.Serialize(out);
        CSmartProperty property;
        makePercent(property);
        CArchive in(out.bytes());
        property.Serialize(in);
        EXPECT_EQ(property.getMin(), c.expectMin) << c.min;
        EXPECT_EQ(property.getMax(), c.expectMax) << c.max;
        EXPECT_EQ(property.getMode(), TypePropertyMode::Graph);
    }
}

TEST(SmartProperty, StoringTheValueAloneKeepsModeAndDrawnCurve) {
    CSmartProperty volume;
    makePercent(volume);
    volume.setMode(TypePropertyMode::Graph);
    volume.graph().insertPoint({0.5, 0.9});
    const std::vector<CDPoint> drawn = volume.graph().getPoints();
    const double drawnMiddle = volume.evaluate(0.5);

    const struct {
        double stored;
        double kept;
    } cases[] = {{30, 30}, {150, 100}, {-5, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        volume.storeValue(c.stored);
        EXPECT_EQ(volume.getValue(), c.kept) << c.stored;
        EXPECT_EQ(volume.getMode(), TypePropertyMode::Graph);
        EXPECT_EQ(volume.graph().getPoints(), drawn);
        EXPECT_DOUBLE_EQ(volume.evaluate(0.5), drawnMiddle);
    }
    volume.setMode(TypePropertyMode::Value);
    EXPECT_EQ(volume.evaluate(0.5), 0.0);
}
