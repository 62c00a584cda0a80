#include "online/HttpSession.h"
#include "online/OnlineServices.h"
#include "online/UpdateSignature.h"

#include "online/tests/LoopbackServer.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class HttpSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initOnlineServices());
        folder_ = testsupport::freshFolder("http");
        server_ = std::make_unique<LoopbackServer>(folder_ / "records");
        ASSERT_NE(server_->port(), 0);
    }
    void TearDown() override {
        server_.reset();
        shutdownOnlineServices();
        fs::remove_all(folder_);
    }

    fs::path folder_;
    std::unique_ptr<LoopbackServer> server_;
};

// A loopback port that nobody listens on: bound, then closed again.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct DownloadProgress {
    int64_t total = 0;
    int64_t written = 0;
    int64_t cancelAfter = -1;
    std::atomic<bool> cancel{false};

    static void report(void* context, int64_t total, int64_t written) {
        auto* self = static_cast<DownloadProgress*>(context);
        if (total)
            self->total = total;
        self->written += written;
        if (self->cancelAfter >= 0 && self->written >= self->cancelAfter)
            self->cancel = true;
    }
};

} // namespace

TEST_F(HttpSessionTest, PostedPayloadArrivesIntact) {
    const std::string payload =
        "1700000000|id|id|a&b=c+d 100% <b>\xc3\xa9t\xc3\xa9 \xe2\x9c\x93</b>\n"
        "second line; ?#";
    CHttpSession session;
    std::string answer;
    EXPECT_EQ(session.postForm(server_->url("/orven_subscription745/logEvent.php"), &answer,
                               {{"payload", payload}}),
              0);
    EXPECT_EQ(answer, "OK");
    EXPECT_EQ(server_->record("post-1.payload"), payload);
    // A standard form: nothing but the encoded field.
    EXPECT_EQ(server_->record("post-1.body").rfind("payload=", 0), 0u);
    EXPECT_EQ(server_->record("post-1.body").find_first_of("&+ \n"), std::string::npos);
}

TEST(HttpSessionForm, BodyIsAStandardForm) {
    EXPECT_EQ(CHttpSession::buildFormBody({}), "");
    EXPECT_EQ(CHttpSession::buildFormBody({{"b", "2 3"}, {"a", "x&y=z"}, {"c", ""}}),
              "a=x%26y%3Dz&b=2%203&c=");
    EXPECT_EQ(CHttpSession::buildFormBody({{"k+1", "50%"}}), "k%2B1=50%25");
}

TEST(HttpSessionResults, CurlCodesMapToTheSmallCodes) {
    struct Case {
        CURLcode code;
        int post;
        int transfer;
    };
    const Case cases[] = {
        {CURLE_OK, 0, 0},
        {CURLE_COULDNT_CONNECT, 1, 5},
        {CURLE_COULDNT_RESOLVE_HOST, 2, 7},
        {CURLE_OPERATION_TIMEDOUT, 3, 6},
        {CURLE_HTTP_RETURNED_ERROR, 4, 10},
        {CURLE_WRITE_ERROR, 5, 4},
        {CURLE_SSL_CACERT_BADFILE, 5, 4},
        {CURLE_PEER_FAILED_VERIFICATION, 5, 4},
        {CURLE_TOO_MANY_REDIRECTS, 5, 4},
        {CURLE_UNSUPPORTED_PROTOCOL, 5, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHttpSession::mapPostResult(c.code), c.post) << c.code;
        EXPECT_EQ(CHttpSession::mapTransferResult(c.code), c.transfer) << c.code;
    }
}

TEST_F(HttpSessionTest, HttpErrorsAndRefusedConnections) {
    CHttpSession session;
    std::string answer;
    EXPECT_EQ(session.postForm(server_->url("/missing"), &answer, {{"payload", "x"}}), 4);
    EXPECT_EQ(session.getString(server_->url("/missing"), &answer, true), 10);

    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/page";
    EXPECT_EQ(session.postForm(refused, &answer, {{"payload", "x"}}), 1);
    EXPECT_EQ(session.getString(refused, &answer, true), 5);
    EXPECT_EQ(session.downloadFileWithProgress(refused, (folder_ / "file").string(), nullptr,
                                               nullptr, nullptr, kMaxUpdateFileBytes),
              5);
}

TEST_F(HttpSessionTest, GetAfterPostIsAGet) {
    CHttpSession session;
    std::string answer;
    ASSERT_EQ(session.postForm(server_->url("/method"), &answer, {{"payload", "x"}}), 0);
    EXPECT_EQ(answer, "POST");
    answer.clear();
    ASSERT_EQ(session.getString(server_->url("/method"), &answer, false), 0);
    EXPECT_EQ(answer, "GET");
}

TEST_F(HttpSessionTest, GetIntoMemoryFollowsHttpRedirectsOnly) {
    CHttpSession session;
    std::string page;
    ASSERT_EQ(session.getString(server_->url("/redirect"), &page, true), 0);
    EXPECT_NE(page.find("<meta name=\"softwareVersion\" content=\"7.10\">"), std::string::npos);

    std::string refused;
    EXPECT_EQ(session.getString(server_->url("/redirect-ftp"), &refused, true), 4);
    EXPECT_EQ(session.getString(server_->url("/loop"), &refused, true), 4);
}

TEST_F(HttpSessionTest, SilentServerTimesOut) {
    CHttpSession session;
    std::string answer;
    EXPECT_EQ(session.postForm(server_->url("/silent"), &answer, {{"payload", "x"}}), 3);
    EXPECT_EQ(session.getString(server_->url("/silent"), &answer, true), 6);
}

TEST_F(HttpSessionTest, DownloadIntoAFileWithProgress) {
    CHttpSession session;
    DownloadProgress progress;
    const fs::path file = folder_ / "update.bin";
    constexpr int64_t kSize = 300000;
    ASSERT_EQ(session.downloadFileWithProgress(server_->url("/big?size=" + std::to_string(kSize)),
                                               file.string(), DownloadProgress::report, &progress,
                                               &progress.cancel, kMaxUpdateFileBytes),
              0);
    EXPECT_EQ(progress.total, kSize);
    EXPECT_EQ(progress.written, kSize);
    const std::string body = fileText(file);
    ASSERT_EQ(body.size(), size_t(kSize));
    for (size_t i = 0; i < body.size(); i += 4099)
        ASSERT_EQ(static_cast<unsigned char>(body[i]), i % 256) << i;

    EXPECT_EQ(session.downloadFileWithProgress(server_->url("/missing"), file.string(), nullptr,
                                               nullptr, nullptr, kMaxUpdateFileBytes),
              10);
}

TEST_F(HttpSessionTest, CancelledDownloadReturnsOneAndKeepsThePartialFile) {
    CHttpSession session;
    DownloadProgress progress;
    progress.cancelAfter = 20000;
    const fs::path file = folder_ / "partial.bin";
    EXPECT_EQ(session.downloadFileWithProgress(server_->url("/big?size=5000000"), file.string(),
                                               DownloadProgress::report, &progress,
                                               &progress.cancel, kMaxUpdateFileBytes),
              1);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_GE(fs::file_size(file), 20000u);
    EXPECT_LT(fs::file_size(file), 5000000u);

    // Cancelled counts even when the transfer failed for another reason too.
    DownloadProgress already;
    already.cancel = true;
    EXPECT_EQ(session.downloadFileWithProgress(server_->url("/missing"), file.string(),
                                               DownloadProgress::report, &already, &already.cancel,
                                               kMaxUpdateFileBytes),
              1);
}

// The cap holds for a download that announces no length as for one that announces too much.
TEST_F(HttpSessionTest, ADownloadStopsAtItsCapWithOrWithoutALength) {
    constexpr int64_t kCap = 100000;
    CHttpSession session;
    for (const char* path : {"/endless", "/big?size=300000"}) {
        SCOPED_TRACE(path);
        const fs::path file = folder_ / "capped.bin";
        EXPECT_EQ(session.downloadFileWithProgress(server_->url(path), file.string(), nullptr,
                                                   nullptr, nullptr, kCap),
                  4);
        EXPECT_LE(fs::file_size(file), uintmax_t(kCap));
    }
    const fs::path whole = folder_ / "whole.bin";
    EXPECT_EQ(session.downloadFileWithProgress(server_->url("/big?size=100000"), whole.string(),
                                               nullptr, nullptr, nullptr, kCap),
              0);
    EXPECT_EQ(fs::file_size(whole), uintmax_t(kCap));
}

TEST_F(HttpSessionTest, DownloadIntoAMissingFolderFailsWithoutATransfer) {
    CHttpSession session;
    DownloadProgress progress;
    EXPECT_EQ(session.downloadFileWithProgress(
                  server_->url("/big?size=10"), (folder_ / "no" / "such" / "file").string(),
                  DownloadProgress::report, &progress, &progress.cancel, kMaxUpdateFileBytes),
              4);
    EXPECT_EQ(progress.total, 0);
    EXPECT_EQ(progress.written, 0);
}

TEST_F(HttpSessionTest, CertificatesAreVerified) {
    // A server with a certificate nobody vouches for.
    const std::string certificate = (folder_ / "cert.pem").string();
    const std::string key = (folder_ / "key.pem").string();
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                           key + "' -out '" + certificate + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    LoopbackServer secure(folder_ / "secure-records", certificate, key);
    ASSERT_NE(secure.port(), 0);
    ASSERT_EQ(secure.url("/page").rfind("https://", 0), 0u);

    CHttpSession session;
    std::string answer;
    EXPECT_EQ(session.getString(secure.url("/page"), &answer, true), 4);
    EXPECT_EQ(session.postForm(secure.url("/page"), &answer, {{"payload", "secret"}}), 5);
    EXPECT_FALSE(secure.has("post-1.body"));
    // Still refused after a plain transfer on the same handle.
    EXPECT_EQ(session.getString(server_->url("/page"), &answer, true), 0);
    EXPECT_EQ(session.getString(secure.url("/page"), &answer, true), 4);
}

TEST(HttpSessionRedirects, TheFirstRequestSetsTheRule) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"https://service.example/a", "https://cdn.example/b", true},
        {"https://service.example/a", "http://service.example/a", false},
        {"https://service.example/a", "ftp://service.example/a", false},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b", true},
        {"http://127.0.0.1:8080/a", "HTTP://127.0.0.1:8080/b", true},
        {"http://127.0.0.1:8080/a", "http://127.0.0.2:8080/a", false},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", false},
        {"http://127.0.0.1:8080/a", "https://127.0.0.1:8080/a", false},
        {"http://localhost/a", "http://localhost:80/b", true},
        {"http://127.0.0.1/a", "not a url", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CHttpSession::isRedirectAllowed(test.from, test.to), test.allowed)
            << test.from << " -> " << test.to;
}

TEST_F(HttpSessionTest, RedirectsAwayFromTheFirstHostAndPortFail) {
    LoopbackServer otherHost(folder_ / "other-host", {}, {}, "127.0.0.2");
    LoopbackServer otherPort(folder_ / "other-port");
    ASSERT_NE(otherHost.port(), 0);
    ASSERT_NE(otherPort.port(), 0);
    auto redirect = [&](int status, const LoopbackServer& to) {
        char* target = curl_easy_escape(nullptr, to.base().c_str(), 0);
        std::string url = server_->url("/to/" + std::to_string(status) + "/" + target + "/page");
        curl_free(target);
        return url;
    };
    CHttpSession session;
    for (const LoopbackServer* to : {&otherHost, &otherPort}) {
        for (int status : {301, 302, 307, 308}) {
            std::string answer;
            EXPECT_EQ(session.getString(redirect(status, *to), &answer, true), 4)
                << status << " to " << to->base();
            EXPECT_EQ(answer, "");
            EXPECT_EQ(session.postForm(redirect(status, *to), &answer, {{"payload", "secret"}}), 5)
                << status << " to " << to->base();
        }
        EXPECT_FALSE(to->has("post-1.body")) << to->base();
    }
    // The same host and port is followed, also when written out in full.
    std::string page;
    EXPECT_EQ(session.getString(redirect(307, *server_), &page, true), 0);
    EXPECT_NE(page.find("softwareVersion"), std::string::npos);
}

TEST_F(HttpSessionTest, AnEndlessAnswerFailsAtTheCap) {
    auto peakKilobytes = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const long before = peakKilobytes();
    CHttpSession session;
    std::string answer;
    EXPECT_EQ(session.getString(server_->url("/endless"), &answer, false), 4);
    EXPECT_LT(peakKilobytes() - before, 64 * 1024);
    EXPECT_LE(answer.size(), CHttpSession::kMaxAnswerBytes);
    EXPECT_GT(answer.size(), CHttpSession::kMaxAnswerBytes / 2);
    std::string posted;
    EXPECT_EQ(session.postForm(server_->url("/endless"), &posted, {{"payload", "x"}}), 5);
    EXPECT_LE(posted.size(), CHttpSession::kMaxAnswerBytes);
    // An answer within the cap still arrives whole.
    std::string big;
    EXPECT_EQ(session.getString(server_->url("/big?size=1000000"), &big, false), 0);
    EXPECT_EQ(big.size(), 1000000u);
}
