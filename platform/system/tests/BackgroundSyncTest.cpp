#include "platform/system/BackgroundSync.h"

#include "testsupport/ScratchFolder.h"
#include "testsupport/ThreadCount.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>
#include <vector>

using platform::system::BackgroundSync;

namespace {

constexpr std::uint64_t kStep = BackgroundSync::kStepBytes;

// A descriptor closed at the end of the scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// A thread runs only once the file has grown past a step, and is gone after stop().
TEST(BackgroundSync, AThreadRunsOnlyForAFilePastAStep) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> writes;
        bool threaded;
    };
    const Case cases[] = {
        {"nothing written", {}, false},
        {"one byte short of a step", {kStep / 2, kStep / 2 - 1}, false},
        {"a step in pieces", {kStep / 2, kStep / 2 - 1, 1}, true},
        {"one large write", {3 * kStep}, true},
    };
    const auto folder = testsupport::freshFolder("background-sync");
    // ThreadSanitizer starts a thread of its own with a process's first: it is then in every
    // count below.
    std::thread([] {}).join();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Descriptor file{::open((folder / "file").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        ASSERT_GE(file.fd, 0);
        ASSERT_EQ(::write(file.fd, "data", 4), 4);
        const std::size_t before = testsupport::threadCount();
        BackgroundSync sync;
        sync.setFile(file.fd);
        for (std::uint64_t bytes : c.writes)
            sync.wrote(bytes);
        EXPECT_EQ(testsupport::threadCount(), before + (c.threaded ? 1 : 0));
        EXPECT_TRUE(sync.stop());
        EXPECT_EQ(testsupport::threadCountSettled(before), before);
        // Nothing starts again after the stop.
        sync.wrote(2 * kStep);
        EXPECT_EQ(testsupport::threadCount(), before);
    }
}

// A flush that fails is reported by stop(), since the writer's own flush may no longer see
// the error; without a file nothing is flushed at all.
TEST(BackgroundSync, AFailedFlushIsReportedByTheStop) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Descriptor reading{ends[0]};
    Descriptor writing{ends[1]};
    BackgroundSync onAPipe;
    onAPipe.setFile(writing.fd); // a pipe cannot be flushed
    onAPipe.wrote(kStep);
    EXPECT_FALSE(onAPipe.stop());

    const std::size_t before = testsupport::threadCount();
    BackgroundSync withoutFile;
    withoutFile.wrote(kStep);
    EXPECT_EQ(testsupport::threadCount(), before);
    EXPECT_TRUE(withoutFile.stop());
}
