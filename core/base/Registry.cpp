#include "core/base/Registry.h"

#include "platform/settings/SettingsStore.h"

namespace {
std::string groupOf(RegHive hive) {
    return hive == RegHive::LocalMachine ? std::string("Machine\\") + kRegistryKeyPath
                                         : std::string(kRegistryKeyPath);
}
} // namespace

bool regReadString(RegHive hive, const std::string& valueName, std::string& text) {
    auto value = platform::settings::sharedStore().read(groupOf(hive), valueName);
    if (!value)
        return false;
    // Values end at their first NUL, as stored strings always did.
    text = value->substr(0, value->find('\0'));
    return true;
}

void regWriteString(RegHive hive, const std::string& valueName, const std::string& text) {
    platform::settings::sharedStore().write(groupOf(hive), valueName, text);
}
