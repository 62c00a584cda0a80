#include "online/WebService.h"

#include "online/UrlText.h"
#include "platform/settings/SettingsStore.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstdlib>

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool isLoopbackHost(std::string host) {
    host = lowered(host);
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace

std::string normalizeServiceAddress(const std::string& address) {
    std::string text = trimmed(address);
    if (text.empty())
        return {};
    if (text.find("://") == std::string::npos)
        text = "https://" + text;
    CurlUrl url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return {};
    const std::string scheme = lowered(urlPart(url.get(), CURLUPART_SCHEME));
    const std::string host = urlPart(url.get(), CURLUPART_HOST);
    if (host.empty() || !urlPart(url.get(), CURLUPART_QUERY).empty() ||
        !urlPart(url.get(), CURLUPART_FRAGMENT).empty())
        return {};
    if (scheme != "https" && !(scheme == "http" && isLoopbackHost(host)))
        return {};
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

std::string getServiceBaseUrl() {
    if (const char* overridden = std::getenv(kServiceAddressVariable); overridden && *overridden)
        return normalizeServiceAddress(overridden);
    const auto configured =
        platform::settings::sharedStore().read(kServiceSettingsGroup, kServiceBaseAddressKey);
    return configured ? normalizeServiceAddress(*configured) : std::string();
}

std::string getServiceUrl(const std::string& path) {
    const std::string base = getServiceBaseUrl();
    return base.empty() ? std::string() : base + path;
}

std::string getEventLogUrl() {
    return getServiceUrl(kEventLogPath);
}

std::string getWhatsNewUrl() {
    return getServiceUrl(kWhatsNewPath);
}

std::string getDownloadsUrl() {
    return getServiceUrl(kDownloadsPath);
}

std::string getCrashUploadUrl() {
    return getServiceUrl(kCrashUploadPath);
}

std::string buildCrashUploadQuery(const std::string& key, const std::string& version,
                                  const std::string& date) {
    return "?key=" + urlEscaped(key) + "&version=" + urlEscaped(version) +
           "&date=" + urlEscaped(date);
}
