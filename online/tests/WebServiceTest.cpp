/*
 * Checks how the service address is normalised, where it is taken from and how request URLs are
 * built on it. No server is contacted: the tests compare strings only. An empty string means "no
 * service" throughout, and a refused address gives the same result as a missing one. The
 * environment variable is consulted before the settings store, so the second test clears it before
 * relying on a stored value.
 */
#include "online/WebService.h"

#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(WebService, AddressesAreHttpsOrLoopbackHttp) {
    struct Case {
        const char* address;
        const char* result;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"service.example.org", "https://service.example.org"},
        {"https://service.example.org/", "https://service.example.org"},
        {"  https://service.example.org/orven//  ", "https://service.example.org/orven"},
        {"HTTPS://Service.Example.org:8443", "HTTPS://Service.Example.org:8443"},
        {"http://service.example.org", ""},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.45.0.9", "http://127.45.0.9"},
        {"http://localhost:1234/", "http://localhost:1234"},
        {"http://[::1]:5000", "http://[::1]:5000"},
        {"http://127.0.0.1.example.org", ""},
        {"http://127.0.0.1@example.org", ""},
        {"http://128.0.0.1", ""},
        {"ftp://service.example.org", ""},
        {"file:///etc/passwd", ""},
        {"https://service.example.org/?a=1", ""},
        {"https://service.example.org/#top", ""},
        {"https://", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeServiceAddress(c.address), c.result) << c.address;
}

TEST(WebService, BaseFromSettingsWithEnvironmentOverride) {
    const auto folder = testsupport::freshFolder("service");
    platform::settings::useSettingsFile(folder / "settings.conf");
    ::unsetenv(kServiceAddressVariable);

    // Nothing configured: no address at all.
    for (const std::string& url :
         {getServiceBaseUrl(), getEventLogUrl(), getWhatsNewUrl(), getDownloadsUrl(),
          getCrashUploadUrl(), getServiceUrl(kTutorialsPath)})
        EXPECT_EQ(url, "");

    platform::settings::sharedStore().write(kServiceSettingsGroup, kServiceBaseAddressKey,
                                            "service.example.org/");
    // The stored value has no scheme and ends in a slash; both are put right before the path is
    // added.
    EXPECT_EQ(getEventLogUrl(), "https://service.example.org/orven_subscription745/logEvent.php");
    EXPECT_EQ(getWhatsNewUrl(), "https://service.example.org/studio-whats-new");
    // The downloads URL already ends in a slash, so adding "/" and the name gives the double slash
    // expected here.
    EXPECT_EQ(getDownloadsUrl() + "/" + "ORVEN_Studio_Update_7-10.exe",
              "https://service.example.org/downloads//ORVEN_Studio_Update_7-10.exe");
    EXPECT_EQ(getCrashUploadUrl(), "https://service.example.org/uploadCrashReport.php");
    EXPECT_EQ(getServiceUrl(kHomePagePath), "https://service.example.org/");

    ::setenv(kServiceAddressVariable, "http://127.0.0.1:4321", 1);
    EXPECT_EQ(getEventLogUrl(), "http://127.0.0.1:4321/orven_subscription745/logEvent.php");
    // A refused override does not fall back to the setting.
    ::setenv(kServiceAddressVariable, "http://elsewhere.example.org", 1);
    EXPECT_EQ(getEventLogUrl(), "");
    ::unsetenv(kServiceAddressVariable);

    platform::settings::sharedStore().write(kServiceSettingsGroup, kServiceBaseAddressKey,
                                            "http://service.example.org");
    // A stored address is held to the same rule as the override: plain http to a host that is not
    // loopback yields no URL.
    EXPECT_EQ(getEventLogUrl(), "");
    std::filesystem::remove_all(folder);
}

TEST(WebService, CrashUploadQueryValuesAreEncoded) {
    EXPECT_EQ(buildCrashUploadQuery("install-1", "7.9", "1700000000"),
              "?key=install-1&version=7.9&date=1700000000");
    // Left as they are, "&" and "#" would end the value early and "+" could be read as a blank.
    // The blank itself becomes %20.
    EXPECT_EQ(buildCrashUploadQuery("a&b=c d", "7.9\n", "#1+"),
              "?key=a%26b%3Dc%20d&version=7.9%0A&date=%231%2B");
}
