#include "res/StringTable.h"

#include "res/Resource.h"

#include <array>
#include <utility>

namespace {

// Window title, no file filter, registry type "ORVEN.Document".
constexpr std::array<std::pair<unsigned, const char*>, 1> kStrings{{
    {IDR_MAINFRAME, "ORVEN Studio\n\nORVEN Studio\n\n\nORVEN.Document\nORVEN.Document"},
}};

} // namespace

std::string loadResourceString(unsigned id) {
    for (const auto& [number, text] : kStrings) {
        if (number == id)
            return text;
    }
    return {};
}

std::string getTemplateField(const std::string& templateString, int field) {
    std::size_t begin = 0;
    for (int i = 0; i < field; ++i) {
        begin = templateString.find('\n', begin);
        if (begin == std::string::npos)
            return {};
        ++begin;
    }
    return templateString.substr(begin, templateString.find('\n', begin) - begin);
}
