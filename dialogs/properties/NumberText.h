#pragma once

#include <string>

// Numbers as the rows show and read them, with a "." in every locale: a "%.2f" under a
// German locale would print "4,00", and a reader that follows the locale stops at the ".".
// format is a printf conversion of a double ("%.0f", "%.2f", "%2.2lf").
std::string formatNumber(const std::string& format, double value);
// The number at the start of text; text that does not start with one reads as 0.
double parseNumber(const std::string& text);
