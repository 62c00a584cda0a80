#pragma once

#include <string>

// The program's settings, kept as string values under one key path.
enum class RegHive { CurrentUser, LocalMachine };

inline constexpr const char* kRegistryKeyPath = "Software\\Tavrinoch\\ORVEN Studio 7";

// Leaves text unchanged and returns false when the value is missing, so callers put
// their default into text first.
bool regReadString(RegHive hive, const std::string& valueName, std::string& text);
void regWriteString(RegHive hive, const std::string& valueName, const std::string& text);
