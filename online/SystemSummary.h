#pragma once

#include <string>

// The description of the installation that the "Program start -" usage line carries:
// program version, operating system and kind of computer, with every "%" doubled because
// the line is used as a format.
std::string getSystemSummary();

// The distribution's name from os-release and the kernel, or the unknown-version text.
std::string getOsVersionName();

// The platform-role code (0 "Unspecified" to 8 "Maximum") from the SMBIOS chassis type;
// -3 when the machine has no chassis type, -4 when it cannot be read.
int queryPlatformRole();
int platformRoleFromChassis(int chassisType);
// The name of a platform-role code, or its error form.
std::string platformRoleName(int code);

// Every occurrence of what in text replaced by with, searching on after each inserted text.
std::string replaceAll(std::string text, const std::string& what, const std::string& with);
