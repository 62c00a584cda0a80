/*
 * Feeds a CVideoJobReport on the test's own thread and checks the value and code pairs that reach
 * its callback. Both tests run a table of cases, each with a new report object whose callback
 * appends to a local vector. One test sends raw progress values, the other ends the job and then
 * tries to report more.
 */
#include "tools/video/VideoJobReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace video;

namespace {

struct Report {
    double value;
    TypeVideoPlayerError code;
};

} // namespace

TEST(VideoJobReportTest, ProgressStaysWithinItsRangeAndNeverFalls) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> computed;
        std::vector<double> reported;
    };
    // Values below 0 are raised to 0, a fall repeats the highest value so far, and 1.0 or more is
    // held at 0.9999, which keeps 1.0 for the end. NaN and infinity repeat the last value.
    const Case cases[] = {
        {{0.0, 0.25, 0.5}, {0.0, 0.25, 0.5}},
        // An unknown length divides by a negative or huge number.
        {{-0.5, -1e12, 0.1}, {0.0, 0.0, 0.1}},
        {{0.5, 0.3, 0.6}, {0.5, 0.5, 0.6}},
        {{0.99, 1.0, 2.5}, {0.99, 0.9999, 0.9999}},
        {{0.2, nan, std::numeric_limits<double>::infinity()}, {0.2, 0.2, 0.2}},
    };
    for (const Case& c : cases) {
        std::vector<Report> reports;
        const VideoJobCallback callback = [&](double value, TypeVideoPlayerError code) {
            reports.push_back({value, code});
        };
        CVideoJobReport report(callback);
        for (double value : c.computed)
            report.progress(value);
        // A held value still makes a report, one for each call.
        ASSERT_EQ(reports.size(), c.reported.size());
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].value, c.reported[i]) << "report " << i;
            EXPECT_EQ(reports[i].code, kVideoPlayerOk);
        }
    }
}

TEST(VideoJobReportTest, TheEndIsToldOnceWithAValueThatFitsItsCode) {
    struct Case {
        VideoJobEnd end;
        Report told;
    };
    // A failure keeps a negative value such as -28, while 0 or 0.5 becomes -1.
    const Case cases[] = {
        {{}, {1.0, kVideoPlayerDone}},
        {jobFailed(kVideoPlayerOpenFailed), {-1.0, kVideoPlayerOpenFailed}},
        {jobFailed(kVideoPlayerFailed, -28), {-28.0, kVideoPlayerFailed}},
        {jobFailed(kVideoPlayerCodecFailed, 0), {-1.0, kVideoPlayerCodecFailed}},
        {{0.5, kVideoPlayerFormatMismatch}, {-1.0, kVideoPlayerFormatMismatch}},
        // Progress is no end.
        {{0.5, kVideoPlayerOk}, {-1.0, kVideoPlayerFailed}},
    };
    for (const Case& c : cases) {
        std::vector<Report> reports;
        const VideoJobCallback callback = [&](double value, TypeVideoPlayerError code) {
            reports.push_back({value, code});
        };
        CVideoJobReport report(callback);
        report.finish(c.end);
        // This end would read as success after a failure, so it must be swallowed like the
        // progress after it.
        report.finish({});
        report.progress(0.5);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].value, c.told.value);
        EXPECT_EQ(reports[0].code, c.told.code);
    }
}
