/*
 * Builds a scratch data folder, with a link to a soundfont if one is given, and points
 * ORVEN_DATA_DIR at it.
 */
#include "testsupport/SoundfontFolder.h"

#include "testsupport/ScratchFolder.h"

#include <system_error>

namespace testsupport {

namespace {

std::filesystem::path madeRoot(const std::string& name, const std::string& font) {
    const std::filesystem::path root = freshFolder("soundfonts/" + name);
    std::filesystem::create_directories(root / "Soundfonts");
    if (!font.empty())
        std::filesystem::create_symlink(font, root / "Soundfonts" / "ORVEN Studio.sf2");
    return root;
}

} // namespace

// root_ is initialised first, as dataFolder_ takes its value from it; their declaration order in
// the class must stay.
SoundfontFolder::SoundfontFolder(const std::string& name, const std::string& font)
    : root_(madeRoot(name, font)), dataFolder_("ORVEN_DATA_DIR", root_.string()) {}

SoundfontFolder::~SoundfontFolder() {
    // remove_all drops the link, not the font behind it.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string SoundfontFolder::fontPath() const {
    return (root_ / "Soundfonts" / "ORVEN Studio.sf2").string();
}

} // namespace testsupport
