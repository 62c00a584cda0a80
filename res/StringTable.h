#pragma once

#include <string>

// The string resource of that number, or an empty text when there is none.
std::string loadResourceString(unsigned id);

// One "\n"-separated field of a document template string (0 is the window title).
std::string getTemplateField(const std::string& templateString, int field);
