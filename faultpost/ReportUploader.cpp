/*
 * Sends the last crash report and deletes it once it is delivered. sendLastCrash loads the dump
 * into m_bytes, uploadFile starts a transfer, and libcurl then pulls the bytes through
 * readCallback, with m_offset marking how far it has got. The transfer runs on the calling thread,
 * so the call returns only when it has ended.
 */
#include "faultpost/ReportUploader.h"

#include "core/base/Folders.h"
#include "faultpost/ReportFiles.h"
#include "online/InstallationId.h"
#include "online/WebService.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr const char* kLastCrashFile = "lastcrash.info";
constexpr const char* kVersionFile = "version.info";

// The upload blocks the window: connect within 10 s, give up below 1 KB/s over 30 s.
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kLowSpeedBytes = 1024;
constexpr long kLowSpeedSeconds = 30;

// The answer's body is not used.
size_t discard(char*, size_t size, size_t count, void*) {
    // libcurl aborts the transfer when a write callback reports fewer bytes than it was given, so
    // the full count is claimed.
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

CReportUploader::CReportUploader(std::string folder)
    : m_folder(folder.empty() ? getCrashReportFolder() : std::move(folder)) {}

bool CReportUploader::sendLastCrash() {
    const std::string url = getCrashUploadUrl();
    if (url.empty())
        return false;
    std::string dumpName;
    // An empty or missing lastcrash.info gives an empty path, which readCrashDump refuses, so no
    // separate check is needed.
    if (!readCrashDump(m_folder, readFileToString(m_folder + "/" + kLastCrashFile), m_bytes,
                       dumpName))
        return false;
    const std::string version = readFileToString(m_folder + "/" + kVersionFile);
    const std::string date = int64ToString(static_cast<std::int64_t>(std::time(nullptr)));
    if (!uploadFile(url, buildCrashUploadQuery(getInstallationId(), version, date)))
        return false;
    // Reached only after a delivery; the result is not used, since the report has arrived whether
    // or not the files can go.
    deleteFolderFiles(m_folder, {dumpName, kLastCrashFile, kVersionFile});
    return true;
}

bool CReportUploader::uploadFile(const std::string& url, const std::string& query) {
    // A retry on the same object must send from the first byte again.
    m_offset = 0;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return false;
    const std::string address = url + query;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READDATA, this);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readCallback);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_bytes.size()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 1L);
    // A redirect is no delivery and is not followed: the dump would go to another address.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    if (curl_easy_perform(handle) != CURLE_OK)
        return false;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // curl_easy_perform fails from 400 up because of CURLOPT_FAILONERROR, but a 3xx passes it, so
    // the range is checked: 204 counts as delivered, 302 does not.
    return status >= 200 && status <= 299;
}

size_t CReportUploader::readCallback(char* buffer, size_t size, size_t count, void* uploader) {
    auto* self = static_cast<CReportUploader*>(uploader);
    // With 5008 bytes and a buffer of 4096 the first two calls return 4096 and 912; a further call
    // would return 0, which libcurl takes as the end.
    const size_t n = std::min(size * count, self->m_bytes.size() - self->m_offset);
    std::memcpy(buffer, self->m_bytes.data() + self->m_offset, n);
    self->m_offset += n;
    return n;
}
