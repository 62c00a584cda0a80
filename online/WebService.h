#pragma once

#include <string>

// Addresses on the maker's web service. Scheme and host come from the settings file
// ([Service] BaseAddress), overridden by the environment variable ORVEN_SERVICE_URL; a
// host without a scheme means https. Plain http is accepted only for loopback hosts. With
// no (or a refused) base address every function returns an empty text, and callers then
// neither upload nor fetch anything.

inline constexpr const char* kServiceSettingsGroup = "Service";
inline constexpr const char* kServiceBaseAddressKey = "BaseAddress";
inline constexpr const char* kServiceAddressVariable = "ORVEN_SERVICE_URL";

inline constexpr const char* kEventLogPath = "/orven_subscription745/logEvent.php";
inline constexpr const char* kWhatsNewPath = "/studio-whats-new";
inline constexpr const char* kDownloadsPath = "/downloads/";
inline constexpr const char* kCrashUploadPath = "/uploadCrashReport.php";
// Pages opened in the browser; the home page is the site's root.
inline constexpr const char* kHomePagePath = "/";
inline constexpr const char* kTutorialsPath = "/studio-tutorials";
inline constexpr const char* kContactPath = "/contact";
inline constexpr const char* kTryPath = "/studio-try";

// The address as it will be used (no trailing "/"), or empty when it is empty or refused:
// not http(s), plain http to a host that is not loopback, or with a query or fragment.
std::string normalizeServiceAddress(const std::string& address);

std::string getServiceBaseUrl();
// Base address + path, empty without a base address.
std::string getServiceUrl(const std::string& path);

std::string getEventLogUrl();
std::string getWhatsNewUrl();
std::string getDownloadsUrl();
std::string getCrashUploadUrl();

// "?key=...&version=...&date=..." for the crash upload, every value percent-encoded.
std::string buildCrashUploadQuery(const std::string& key, const std::string& version,
                                  const std::string& date);
