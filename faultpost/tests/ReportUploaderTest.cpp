/*
 * Checks the uploader against a local server and a folder on disk: what is sent, what is refused
 * and which files remain. The tests take names() first, call sendLastCrash, then compare its
 * result, the recorded PUTs and the folder. A refusal or a failed delivery must leave the folder
 * as it was; a delivery removes the dump and the two info files.
 */
#include "faultpost/ReportUploader.h"
#include "faultpost/tests/CrashFolder.h"
#include "online/InstallationId.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>

namespace fs = std::filesystem;

using ReportUploaderTest = CrashFolder;

TEST_F(ReportUploaderTest, AValidDumpIsPutOnceAndOnlyItAndTheInfoFilesGo) {
    // A version text that needs encoding arrives as it was written.
    const std::string version = "7.9 & more\n";
    write("version.info", version);
    const std::set<std::string> before = names();
    CReportUploader uploader(folder.string());
    const auto sentAt = std::time(nullptr);
    ASSERT_TRUE(uploader.sendLastCrash());

    ASSERT_EQ(server->puts(), std::vector<int>{1});
    EXPECT_EQ(server->record("put-1.path"), "/uploadCrashReport.php");
    EXPECT_EQ(server->record("put-1.body"), dumpBytes);
    const auto values = server->putQuery(1);
    EXPECT_EQ(values.at("key"), getInstallationId());
    EXPECT_EQ(values.at("key").size(), 16u);
    EXPECT_EQ(values.at("version"), version);
    // Two clock readings are compared, so a few seconds of difference are allowed.
    EXPECT_LE(std::abs(std::stoll(values.at("date")) - static_cast<long long>(sentAt)), 5);
    EXPECT_EQ(values.size(), 3u);

    // Taking the three names from the earlier listing also proves that nothing else went and
    // nothing was added.
    std::set<std::string> left = before;
    for (const char* gone : {"CrashReport_1700000000.dmp", "lastcrash.info", "version.info"})
        left.erase(gone);
    EXPECT_EQ(names(), left);
    EXPECT_TRUE(fs::is_directory(folder / "keep"));
}

TEST_F(ReportUploaderTest, NothingIsSentWithoutAValidNonEmptyDumpInTheFolder) {
    const fs::path outside = root / "outside.dmp";
    std::ofstream(outside) << "MDMP outside";
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::string inFolder = folder.string() + "/";
    const std::vector<Case> cases = {
        {"empty lastcrash.info", [&] { write("lastcrash.info", ""); }},
        {"no lastcrash.info", [&] { fs::remove(folder / "lastcrash.info"); }},
        {"missing dump", [&] { write("lastcrash.info", inFolder + "CrashReport_1700000001.dmp"); }},
        {"zero-byte dump",
         [&] {
             write("CrashReport_1700000002.dmp", "");
             write("lastcrash.info", inFolder + "CrashReport_1700000002.dmp");
         }},
        {"a system file", [&] { write("lastcrash.info", "/etc/passwd"); }},
        {"a relative climb", [&] { write("lastcrash.info", "../x"); }},
        {"a climb out of the folder",
         [&] { write("lastcrash.info", inFolder + "../CrashReport_1700000000.dmp"); }},
        {"a symbolic link out",
         [&] {
             fs::create_symlink(outside, folder / "CrashReport_1700000003.dmp");
             write("lastcrash.info", inFolder + "CrashReport_1700000003.dmp");
         }},
        {"a FIFO",
         [&] {
             // Opened without blocking, a FIFO returns at once and then fails the regular-file
             // check; a blocking open would wait for a writer and hang the test.
             ASSERT_EQ(::mkfifo((folder / "CrashReport_1700000004.dmp").c_str(), 0600), 0);
             write("lastcrash.info", inFolder + "CrashReport_1700000004.dmp");
         }},
        {"a directory",
         [&] {
             // A directory can be opened read-only, so the type check has to refuse it.
             fs::create_directories(folder / "CrashReport_1700000005.dmp");
             write("lastcrash.info", inFolder + "CrashReport_1700000005.dmp");
         }},
        {"a wrong name",
         [&] {
             // A proper file in the right place: only its name is against it.
             write("core.dmp", "MDMP core");
             write("lastcrash.info", inFolder + "core.dmp");
         }},
        {"a trailing line end", [&] { write("lastcrash.info", inFolder + dumpName + "\n"); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The arrangement of one case must not reach the next, so each starts from a new folder
        // and server.
        TearDown();
        SetUp();
        test.arrange();
        // Listed after arrange, so that the files it adds or removes are not taken for the
        // uploader's work.
        const std::set<std::string> before = names();
        CReportUploader uploader(folder.string());
        EXPECT_FALSE(uploader.sendLastCrash());
        EXPECT_TRUE(server->puts().empty());
        EXPECT_EQ(names(), before);
    }
}

// Only an HTTP success status is a delivery; a redirect is not followed and keeps every file.
TEST_F(ReportUploaderTest, OnlyASuccessStatusDeliversAndARedirectIsNotFollowed) {
    const std::set<std::string> sent = {"CrashReport_1600000000.dmp", "keep"};
    for (const int status : {200, 201, 204, 301, 302, 303, 307, 308, 404}) {
        SCOPED_TRACE(status);
        TearDown();
        SetUp();
        const std::set<std::string> before = names();
        answerPutsWith(status);
        const bool delivered = status >= 200 && status <= 299;
        EXPECT_EQ(CReportUploader(folder.string()).sendLastCrash(), delivered);
        // One PUT even for a redirect or a refusal: the dump reached the server, and the status
        // alone decides whether the files go.
        ASSERT_EQ(server->puts(), std::vector<int>{1});
        EXPECT_EQ(server->record("put-1.path"), "/uploadCrashReport.php");
        EXPECT_EQ(names(), delivered ? sent : before);
    }
}

TEST_F(ReportUploaderTest, AFailedTransferKeepsEveryFile) {
    const std::string certificate = (root / "cert.pem").string();
    const std::string key = (root / "key.pem").string();
    ASSERT_TRUE(LoopbackServer::makeUntrustedCertificate(certificate, key));
    LoopbackServer secure(root / "secure-records", certificate, key);
    ASSERT_NE(secure.port(), 0);
    const std::set<std::string> before = names();

    answerPutsWith(500);
    EXPECT_FALSE(CReportUploader(folder.string()).sendLastCrash());
    EXPECT_EQ(server->puts().size(), 1u);
    EXPECT_EQ(names(), before);
    {
        testsupport::ScopedVariable untrusted(kServiceAddressVariable, secure.base());
        // The certificate is not trusted, so the connection fails before a PUT is made.
        EXPECT_FALSE(CReportUploader(folder.string()).sendLastCrash());
        EXPECT_TRUE(secure.puts().empty());
    }
    {
        // Given no address at all, the send has to fail as well.
        testsupport::ScopedVariable none(kServiceAddressVariable, std::nullopt);
        EXPECT_FALSE(CReportUploader(folder.string()).sendLastCrash());
    }
    EXPECT_EQ(names(), before);
    // Still the one PUT answered with 500: neither later try reached this server.
    EXPECT_EQ(server->puts().size(), 1u);
}
