#include "online/HttpSession.h"

#include "online/UrlText.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr long kMaxRedirects = 5;

} // namespace

CHttpSession::CHttpSession() : curl_(curl_easy_init()) {}

CHttpSession::~CHttpSession() {
    if (curl_)
        curl_easy_cleanup(curl_);
}

void CHttpSession::startTransfer(const std::string& url) {
    // Back to the defaults, so that a GET after a POST is not sent as a POST.
    curl_easy_reset(curl_);
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl_, CURLOPT_FAILONERROR, 1L);
    // Every answer's headers pass here before libcurl follows its Location.
    redirect_ = RedirectCheck{url, 0};
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, checkRedirectHeader);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &redirect_);
}

CURLcode CHttpSession::perform() {
    const CURLcode code = curl_easy_perform(curl_);
    if (code != CURLE_OK)
        return code;
    // Only a success status delivered anything: a redirect that was not followed, such as
    // one without a Location, is no answer.
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status <= 299 ? CURLE_OK : CURLE_HTTP_RETURNED_ERROR;
}

bool CHttpSession::isRedirectAllowed(const std::string& from, const std::string& to) {
    CurlUrl first(curl_url());
    CurlUrl next(curl_url());
    if (!first || !next || curl_url_set(first.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
        curl_url_set(next.get(), CURLUPART_URL, to.c_str(), 0) != CURLUE_OK)
        return false;
    const std::string scheme = lowered(urlPart(first.get(), CURLUPART_SCHEME));
    const std::string nextScheme = lowered(urlPart(next.get(), CURLUPART_SCHEME));
    if (scheme == "https")
        return nextScheme == "https";
    return nextScheme == scheme &&
           lowered(urlPart(next.get(), CURLUPART_HOST)) ==
               lowered(urlPart(first.get(), CURLUPART_HOST)) &&
           urlPart(next.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT) ==
               urlPart(first.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

size_t CHttpSession::checkRedirectHeader(char* data, size_t size, size_t count, void* check) {
    auto* redirect = static_cast<RedirectCheck*>(check);
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        const auto space = line.find(' ');
        redirect->status = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
        return size * count;
    }
    if (redirect->status < 300 || redirect->status > 399 ||
        lowered(line.substr(0, 9)) != "location:")
        return size * count;
    std::string target = line.substr(9);
    const auto first = target.find_first_not_of(" \t");
    const auto last = target.find_last_not_of(" \t\r\n");
    target = first == std::string::npos ? std::string() : target.substr(first, last - first + 1);
    // A relative Location is resolved against the first request, whose scheme, host and
    // port every allowed redirect keeps or, from https, may only change to another https.
    CurlUrl resolved(curl_url());
    if (!resolved ||
        curl_url_set(resolved.get(), CURLUPART_URL, redirect->firstUrl.c_str(), 0) != CURLUE_OK ||
        curl_url_set(resolved.get(), CURLUPART_URL, target.c_str(), 0) != CURLUE_OK)
        return 0;
    // Returning less than the header's length ends the transfer with a failure.
    return isRedirectAllowed(redirect->firstUrl, urlPart(resolved.get(), CURLUPART_URL))
               ? size * count
               : 0;
}

int CHttpSession::postForm(const std::string& url, std::string* answer,
                           const std::map<std::string, std::string>& fields) {
    if (!curl_)
        return mapPostResult(CURLE_FAILED_INIT);
    std::string ignored;
    const std::string body = buildFormBody(fields);
    startTransfer(url);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, 10L);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, answer ? answer : &ignored);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
    // A followed redirect takes the form along instead of turning it into a GET, which
    // would deliver nothing and still end in a success.
    curl_easy_setopt(curl_, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    return mapPostResult(perform());
}

int CHttpSession::getString(const std::string& url, std::string* answer, bool quick) {
    if (!curl_)
        return mapTransferResult(CURLE_FAILED_INIT);
    std::string ignored;
    startTransfer(url);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, quick ? 1000L : 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, quick ? 10L : 20L);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, quick ? 10L : 20L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, quick ? 10L : 20L);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, answer ? answer : &ignored);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
    return mapTransferResult(perform());
}

int CHttpSession::downloadFileWithProgress(const std::string& url, const std::string& path,
                                           ProgressFunction progress, void* context,
                                           const std::atomic<bool>* cancel, int64_t maxBytes) {
    if (!curl_)
        return mapTransferResult(CURLE_FAILED_INIT);
    startTransfer(url);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, writeToFileWithProgress);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 0L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, 60L);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 4;
    DownloadContext download{file, progress, context, cancel, curl_, 0, maxBytes};
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, &download);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, transferInfoCallback);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = perform();
    std::fclose(file);
    if (cancel && cancel->load())
        return 1;
    return mapTransferResult(code);
}

int CHttpSession::mapTransferResult(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return 0;
    case CURLE_COULDNT_CONNECT:
        return 5;
    case CURLE_COULDNT_RESOLVE_HOST:
        return 7;
    case CURLE_OPERATION_TIMEDOUT:
        return 6;
    case CURLE_HTTP_RETURNED_ERROR:
        return 10;
    default:
        return 4;
    }
}

int CHttpSession::mapPostResult(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return 0;
    case CURLE_COULDNT_CONNECT:
        return 1;
    case CURLE_COULDNT_RESOLVE_HOST:
        return 2;
    case CURLE_OPERATION_TIMEDOUT:
        return 3;
    case CURLE_HTTP_RETURNED_ERROR:
        return 4;
    default:
        return 5;
    }
}

std::string CHttpSession::buildFormBody(const std::map<std::string, std::string>& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        if (!body.empty())
            body += '&';
        body += urlEscaped(key) + "=" + urlEscaped(value);
    }
    return body;
}

size_t CHttpSession::appendToString(char* data, size_t size, size_t count, void* answer) {
    auto* text = static_cast<std::string*>(answer);
    // An endless answer would take all memory: past the cap the transfer fails.
    if (size * count > kMaxAnswerBytes - std::min(text->size(), kMaxAnswerBytes))
        return 0;
    text->append(data, size * count);
    return size * count;
}

size_t CHttpSession::writeToFileWithProgress(char* data, size_t size, size_t count, void* context) {
    auto* download = static_cast<DownloadContext*>(context);
    curl_off_t announced = -1;
    curl_easy_getinfo(download->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    const int64_t bound =
        announced >= 0 ? std::min(int64_t(announced) + kDownloadMarginBytes, download->maxBytes)
                       : download->maxBytes;
    if (download->written + int64_t(size * count) > bound)
        return 0;
    const size_t written = std::fwrite(data, size, count, download->file);
    download->written += int64_t(written * size);
    if (written > 0 && download->progress)
        download->progress(download->context, 0, int64_t(written * size));
    if (download->cancel && download->cancel->load())
        return 0;
    return written * size;
}

int CHttpSession::transferInfoCallback(void* context, curl_off_t downloadTotal, curl_off_t,
                                       curl_off_t, curl_off_t) {
    auto* download = static_cast<DownloadContext*>(context);
    if (download->cancel && download->cancel->load())
        return -1;
    if (download->progress)
        download->progress(download->context, int64_t(downloadTotal), 0);
    return 0;
}
