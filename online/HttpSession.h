#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// One libcurl easy handle for the program's three transfers, each performed synchronously
// on the calling thread. Every operation starts from the handle's defaults and sets what it
// needs, so nothing carries over from the previous call. Used by one thread at a time.
class CHttpSession {
public:
    // Called with (expected total, 0) while the transfer runs and with (0, bytes just
    // written) for every block written to the file.
    using ProgressFunction = void (*)(void* context, int64_t total, int64_t written);

    CHttpSession();
    ~CHttpSession();
    CHttpSession(const CHttpSession&) = delete;
    CHttpSession& operator=(const CHttpSession&) = delete;

    // Null when libcurl could not make a handle; every transfer then fails.
    CURL* handle() const { return curl_; }

    // POST of a standard form; 0 success, 1 could not connect, 2 could not resolve the host,
    // 3 timed out, 4 HTTP error status, 5 any other failure.
    int postForm(const std::string& url, std::string* answer,
                 const std::map<std::string, std::string>& fields);
    // GET into answer; the transfer result below. quick shortens the time limits.
    int getString(const std::string& url, std::string* answer, bool quick);
    // GET into the file at path; 1 when cancel was set (even if the transfer also failed
    // otherwise), else the transfer result. A failed or cancelled download leaves the partial
    // file; a file that cannot be created gives 4 without a transfer. A download that would
    // grow the file beyond maxBytes fails, with its length announced or not.
    int downloadFileWithProgress(const std::string& url, const std::string& path,
                                 ProgressFunction progress, void* context,
                                 const std::atomic<bool>* cancel, int64_t maxBytes);

    // 0 success, 5 could not connect, 7 could not resolve the host, 6 timed out, 10 HTTP
    // error status, 4 any other failure.
    static int mapTransferResult(CURLcode code);
    static int mapPostResult(CURLcode code);

    // key=value pairs in key order joined by "&", keys and values percent-encoded.
    static std::string buildFormBody(const std::map<std::string, std::string>& fields);

    // The most an answer read into memory may hold; a longer one fails the request.
    static constexpr size_t kMaxAnswerBytes = 1 << 20;
    // What a download may bring beyond its announced size.
    static constexpr int64_t kDownloadMarginBytes = 1 << 20;

    // Whether a redirect from `from` to `to` keeps the rule of the first request: from https
    // only to https; from plain http only to the same host and port.
    static bool isRedirectAllowed(const std::string& from, const std::string& to);

private:
    struct DownloadContext {
        std::FILE* file;
        ProgressFunction progress;
        void* context;
        const std::atomic<bool>* cancel;
        CURL* curl;
        int64_t written;
        int64_t maxBytes;
    };
    // The first request's address and the status of the answer whose headers are read.
    struct RedirectCheck {
        std::string firstUrl;
        long status = 0;
    };

    void startTransfer(const std::string& url);
    // The transfer; a final status other than 2xx fails as an HTTP error status.
    CURLcode perform();
    static size_t checkRedirectHeader(char* data, size_t size, size_t count, void* check);

    static size_t appendToString(char* data, size_t size, size_t count, void* answer);
    static size_t writeToFileWithProgress(char* data, size_t size, size_t count, void* context);
    static int transferInfoCallback(void* context, curl_off_t downloadTotal, curl_off_t downloaded,
                                    curl_off_t uploadTotal, curl_off_t uploaded);

    CURL* curl_ = nullptr;
    RedirectCheck redirect_;
};
