/*
 * Runs CUsageLog against a real log file in a scratch folder and, where a test starts one, a
 * loopback web server that records the forms it receives. The fixture begins without a service
 * address, so nothing can be uploaded until startServer() puts one in the environment. A test adds
 * lines, lets shutdown(), the destructor or the interval trigger an upload, then compares the
 * bytes left in the log with the recorded payload. Time comes from a field of the fixture, which
 * makes stamps and usage times exact. The last two tests use no fixture and check the time format
 * and the default folders.
 */
#include "online/UsageLog.h"

#include "core/base/Folders.h"
#include "online/OnlineServices.h"
#include "online/WebService.h"
#include "online/tests/LoopbackServer.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as an empty string, so comparing with "" does
// not tell a cut log from an absent one.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for something another process or thread does; fails the test after a generous limit.
template <typename Condition> bool eventually(Condition condition) {
    // 2000 tries with 10 ms sleeps come to at least 20 seconds. Running out only returns false, so
    // the caller has to assert the result.
    for (int i = 0; i < 2000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class UsageLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initOnlineServices());
        folder_ = testsupport::freshFolder("usage");
        // A settings file of the test's own keeps a service address from any other settings out of
        // the test.
        platform::settings::useSettingsFile(folder_ / "settings.conf");
        ::unsetenv(kServiceAddressVariable);
        log_ = (folder_ / "Orven.log").string();
    }
    void TearDown() override {
        ::unsetenv(kServiceAddressVariable);
        // The server goes before the folder is removed, because its records lie in that folder.
        // The tests' CUsageLog objects are locals and have already been destroyed here.
        server_.reset();
        shutdownOnlineServices();
        fs::remove_all(folder_);
    }

    // The base path becomes part of the service address, so uploads arrive below it. Tests use it
    // to select how the server answers, for example "/hold" or "/bare/302".
    void startServer(const std::string& basePath = "") {
        server_ = std::make_unique<LoopbackServer>(folder_ / "records");
        ASSERT_NE(server_->port(), 0);
        ::setenv(kServiceAddressVariable, (server_->base() + basePath).c_str(), 1);
    }

    CUsageLog::Options options() {
        CUsageLog::Options o;
        o.path = log_;
        // The clock reads the field at each call, so a test moves time forward by adding to now_
        // while the log is alive.
        o.clock = [this] { return now_; };
        return o;
    }

    fs::path folder_;
    std::string log_;
    int64_t now_ = 1700000000;
    std::unique_ptr<LoopbackServer> server_;
};

} // namespace

TEST_F(UsageLogTest, LinesCarryStampIdsAndTextWhole) {
    CUsageLog usage(options());
    EXPECT_TRUE(usage.addEvent("id-one", "id-two", "Screen resolution error - width=%d, dpi=%.2f",
                               1024, 1.25));
    // An argument this long has to come out whole, with no cut at the size of some formatting
    // buffer.
    const std::string longText(3000, 'x');
    EXPECT_TRUE(usage.addEvent("a", "b", "%s", longText.c_str()));
    // addText() takes its text literally: "%s%n" must reach the file as typed, while addEvent()
    // above expands its format.
    EXPECT_TRUE(usage.addText("a", "b", "100% <b>%s%n</b>"));
    usage.shutdown();
    EXPECT_EQ(fileText(log_), "1700000000|id-one|id-two|Screen resolution error - width=1024, "
                              "dpi=1.25\n"
                              "1700000000|a|b|" +
                                  longText +
                                  "\n"
                                  "1700000000|a|b|100% <b>%s%n</b>\n");
}

TEST_F(UsageLogTest, AFileThatCannotBeOpenedRefusesLines) {
    auto o = options();
    // The parent folder does not exist. The log can still be constructed, and the failure shows as
    // false from addText().
    o.path = (folder_ / "missing-folder" / "Orven.log").string();
    CUsageLog usage(o);
    EXPECT_FALSE(usage.addText("a", "b", "lost"));
}

TEST_F(UsageLogTest, WithoutAServiceAddressTheLogStaysOnDisk) {
    {
        // The inner block destroys the log before the file is read, so the destructor's closing
        // work is covered too.
        CUsageLog usage(options());
        usage.addText("a", "b", "kept");
    }
    EXPECT_EQ(fileText(log_), "1700000000|a|b|kept\n");
}

TEST_F(UsageLogTest, ShutdownUploadsAndCutsTheLog) {
    startServer();
    CUsageLog usage(options());
    // "&", "%" and "+" have a meaning in form data and the last letter is two bytes of UTF-8; all
    // must arrive unchanged.
    usage.addText("a", "b", "first & 100% +plus \xc3\xa9");
    usage.addText("a", "b", "second");
    usage.shutdown();
    EXPECT_EQ(server_->record("post-1.payload"),
              "1700000000|a|b|first & 100% +plus \xc3\xa9\n1700000000|a|b|second\n");
    EXPECT_EQ(fileText(log_), "");
}

TEST_F(UsageLogTest, FailedUploadKeepsTheTextForTheNextOne) {
    startServer("/missing");
    {
        CUsageLog usage(options());
        usage.addText("a", "b", "one");
    }
    // The form did reach the server, yet the log below is kept: being received is not enough, the
    // answer has to be a success.
    EXPECT_TRUE(server_->has("post-1.payload"));
    EXPECT_EQ(fileText(log_), "1700000000|a|b|one\n");

    ::setenv(kServiceAddressVariable, server_->base().c_str(), 1);
    {
        CUsageLog usage(options());
        usage.addText("a", "b", "two");
    }
    // The second upload carries the kept line first and the new one after it, in a single form.
    EXPECT_EQ(server_->record("post-2.payload"), "1700000000|a|b|one\n1700000000|a|b|two\n");
    EXPECT_EQ(fileText(log_), "");
}

TEST_F(UsageLogTest, AnUploadRedirectedToAnotherHostOrPortFailsAndKeepsTheLog) {
    // One target differs from the first server in its host address, the other only in its port;
    // each must count as a different place.
    LoopbackServer otherHost(folder_ / "other-host", {}, {}, "127.0.0.2");
    LoopbackServer otherPort(folder_ / "other-port");
    ASSERT_NE(otherHost.port(), 0);
    ASSERT_NE(otherPort.port(), 0);
    for (const LoopbackServer* to : {&otherHost, &otherPort}) {
        // Escaping turns the ":" and "/" of the target address into %3A and %2F, so it travels as
        // one path segment. A length of 0 makes curl measure the string, and the result has to be
        // released with curl_free().
        char* target = curl_easy_escape(nullptr, to->base().c_str(), 0);
        server_.reset();
        fs::remove_all(folder_ / "records");
        startServer(std::string("/to/307/") + target);
        curl_free(target);
        {
            CUsageLog usage(options());
            usage.addText("a", "b", "private");
        }
        EXPECT_TRUE(server_->has("post-1.payload")) << to->base();
        // The first server got the form, but the redirect target must never see its contents.
        EXPECT_FALSE(to->has("post-1.body")) << to->base();
        EXPECT_EQ(fileText(log_), "1700000000|a|b|private\n") << to->base();
        // Without this the next round would find two lines in the log instead of one.
        fs::remove(log_);
    }
}

// The log is cut only when the form arrived: an answer of another success than 200 does,
// a redirect only where it is followed with the form, a bare redirect never.
TEST_F(UsageLogTest, OnlyADeliveredUploadCutsTheLog) {
    // A status of 0 sets no answer for the server, as the "/bare" paths bring their own. The last
    // field tells whether the log must end up empty.
    struct Case {
        const char* base;
        int status;
        bool cut;
    };
    const Case cases[] = {
        {"", 204, true},         {"", 301, true},         {"", 302, true},
        {"", 307, true},         {"", 308, true},         {"/bare/301", 0, false},
        {"/bare/302", 0, false}, {"/bare/307", 0, false}, {"/bare/308", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.status));
        server_.reset();
        // Old records are removed so that each case counts its posts from 1 again.
        fs::remove_all(folder_ / "records");
        fs::remove(log_);
        startServer(c.base);
        if (c.status)
            server_->store("post-status", std::to_string(c.status));
        {
            CUsageLog usage(options());
            usage.addText("a", "b", "line");
        }
        EXPECT_EQ(fileText(log_), c.cut ? "" : "1700000000|a|b|line\n");
        if (c.cut) {
            // A 204 answers the first post itself. After a redirect such as 302 the form has to
            // arrive a second time, so the complete line is looked for in post-2.
            EXPECT_EQ(server_->record(c.status == 204 ? "post-1.payload" : "post-2.payload"),
                      "1700000000|a|b|line\n");
        }
    }
}

TEST_F(UsageLogTest, LineAddedDuringAnUploadSurvivesTheCut) {
    startServer("/hold");
    CUsageLog usage(options());
    usage.addText("a", "b", "before");
    // shutdown() blocks while the server holds its answer, so it runs on a second thread and
    // leaves this one free to add a line.
    std::thread closing([&] { usage.shutdown(); });
    // Once the server reports the held request, the text to send has been fixed, and the next line
    // is certain to come too late for it.
    ASSERT_TRUE(eventually([&] { return server_->has("holding"); }));
    usage.addText("a", "b", "during");
    server_->release();
    closing.join();
    EXPECT_EQ(server_->record("post-1.payload"), "1700000000|a|b|before\n");
    // The cut removes just the bytes that were sent from the front of the file; clearing the whole
    // file would lose this line.
    EXPECT_EQ(fileText(log_), "1700000000|a|b|during\n");
}

TEST_F(UsageLogTest, UploadsRepeatOnTheInterval) {
    startServer();
    auto o = options();
    o.uploadIntervalMs = 50;
    CUsageLog usage(o);
    usage.addText("a", "b", "periodic");
    // The log object is still alive here, so it is the interval that emptied the file and not the
    // closing upload.
    ASSERT_TRUE(eventually([&] { return fileText(log_).empty(); }));
    EXPECT_NE(fileText(folder_ / "records" / "post-1.payload").find("periodic"), std::string::npos);
}

TEST_F(UsageLogTest, ShutdownDoesNotWaitForeverForAHangingUpload) {
    startServer("/hold");
    auto o = options();
    // The server holds its answer far longer than these 100 ms, so shutdown() has to give up
    // waiting.
    o.finalUploadWaitMs = 100;
    {
        CUsageLog usage(o);
        usage.addText("a", "b", "pending");
        usage.shutdown();
    }
    // The object is gone while its upload is still held by the server, unfinished.
    EXPECT_EQ(fileText(log_), "1700000000|a|b|pending\n");
    EXPECT_TRUE(eventually([&] { return server_->has("holding"); }));
    // Lets the held request end before TearDown() takes the server away.
    server_->release();
}

TEST_F(UsageLogTest, TheLogIsCappedByDroppingTheOldestLines) {
    CUsageLog usage(options());
    const std::string text(999, 'y');
    // Each line takes 1017 to 1020 bytes, about 2 MB in all, which is enough to pass the cap.
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(usage.addText("a", "b", std::to_string(i) + ":" + text));
    const std::string content = fileText(log_);
    EXPECT_LE(content.size(), CUsageLog::kMaxLogBytes);
    // The lower bound catches a cap that throws away far more than it needs to.
    EXPECT_GT(content.size(), CUsageLog::kMaxLogBytes / 2);
    EXPECT_EQ(content.rfind("1700000000|a|b|", 0), 0u);
    EXPECT_EQ(content.find("|0:"), std::string::npos);
    EXPECT_NE(content.find("|1999:" + text + "\n"), std::string::npos);
    EXPECT_EQ(content.back(), '\n');
}

TEST_F(UsageLogTest, AnUploadSendsABoundedChunkOfWholeLines) {
    CUsageLog usage(options());
    const std::string text(1000, 'z');
    for (int i = 0; i < 600; ++i)
        usage.addText("a", "b", text);
    uint64_t length = 0;
    const std::string chunk = usage.readAll(length);
    EXPECT_EQ(length, chunk.size());
    EXPECT_LE(length, CUsageLog::kMaxUploadBytes);
    // A line is 15 + 1000 + 1 = 1016 bytes. A chunk of whole lines therefore leaves less than 1016
    // bytes of the limit unused, and 1100 allows for that.
    EXPECT_GT(length, CUsageLog::kMaxUploadBytes - 1100);
    EXPECT_EQ(chunk.back(), '\n');
    const size_t before = fileText(log_).size();
    // The length from readAll() is what removeSent() needs to cut exactly the chunk that was
    // handed out.
    usage.removeSent(length);
    EXPECT_EQ(fileText(log_).size(), before - length);
    EXPECT_EQ(fileText(log_).rfind("1700000000|a|b|", 0), 0u);
}

TEST_F(UsageLogTest, CapWhileAnUploadIsInFlightCutsOnlyWhatWasSent) {
    CUsageLog usage(options());
    usage.addText("a", "b", "sent");
    uint64_t length = 0;
    // Reading without removing stands for an upload that has not been answered yet.
    ASSERT_EQ(usage.readAll(length), "1700000000|a|b|sent\n");
    // Enough lines to make the cap drop the oldest ones, the sent line among them.
    const std::string text(999, 'w');
    for (int i = 0; i < 1100; ++i)
        usage.addText("a", "b", std::to_string(i) + ":" + text);
    const std::string beforeCut = fileText(log_);
    // The 20 bytes of the sent line are already gone. Cutting 20 bytes from the front now would
    // damage a line that was never sent.
    usage.removeSent(length);
    EXPECT_EQ(fileText(log_), beforeCut);
}

TEST_F(UsageLogTest, UsageClockSplitsActiveAndIdleTime) {
    {
        CUsageLog usage(options());
        EXPECT_EQ(usage.getUsageTimeText(), "0:00 (Active 0:00, Idle 0:00)");
    }
    CUsageLog usage(options());
    usage.startUsageClock();
    // Time after the start counts as active until setActive(false): 65 seconds give 1:05, and the
    // 300 that follow give 5:00 idle.
    now_ += 65;
    usage.setActive(false);
    now_ += 300;
    EXPECT_EQ(usage.getUsageTimeText(), "6:05 (Active 1:05, Idle 5:00)");
    // Asking again at the same moment must not count the running stretch twice.
    EXPECT_EQ(usage.getUsageTimeText(), "6:05 (Active 1:05, Idle 5:00)");
    usage.setActive(true);
    now_ += 3600;
    // Active time resumes from its old sum: 65 + 3600 = 3665 seconds, or 61:05, and 300 idle
    // seconds make the total 66:05.
    EXPECT_EQ(usage.getUsageTimeText(), "66:05 (Active 61:05, Idle 5:00)");
}

TEST(UsageLogFormat, MinutesAndSeconds) {
    EXPECT_EQ(CUsageLog::formatMinutesSeconds(0), "0:00");
    EXPECT_EQ(CUsageLog::formatMinutesSeconds(59), "0:59");
    // Minutes are not carried into hours: 3725 = 62 * 60 + 5.
    EXPECT_EQ(CUsageLog::formatMinutesSeconds(3725), "62:05");
    EXPECT_EQ(CUsageLog::formatMinutesSeconds(600000), "10000:00");
}

TEST(UsageLogFolders, TheLogLivesInTheOwnerOnlyProgramDataFolder) {
    // A fresh data folder of this process, before anything asks for it.
    const auto data = testsupport::freshFolder("usage-data");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ASSERT_TRUE(initOnlineServices());
    {
        // Built without options, so the log picks its default path.
        CUsageLog usage;
        EXPECT_EQ(usage.path(), getProgramDataFolder() + "Orven.log");
        EXPECT_EQ(usage.path().rfind(data.string() + "/", 0), 0u) << usage.path();
        EXPECT_TRUE(usage.addText("a", "b", "line"));
    }
    for (const std::string& folder :
         {getProgramDataFolder(), getTempFolder(), getCrashReportFolder()}) {
        // Masking with all leaves the nine access bits, which must be read, write and execute for
        // the owner and nothing for others.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
            << folder;
    }
    shutdownOnlineServices();
    fs::remove_all(data);
}
