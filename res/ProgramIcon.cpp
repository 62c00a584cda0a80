#include "res/ProgramIcon.h"

#include "platform/window/Icon.h"
#include "res/Resource.h"
#include "ui/UiSvgIcon.h"

namespace {

struct ProgramIcon {
    UINT resource;
    const char* picture;
};

// Painted at build time.
constexpr ProgramIcon kProgramIcons[] = {
    {IDR_MAINFRAME, "program_icon.png"},
};

} // namespace

HICON loadProgramIcon(UINT resource) {
    for (const ProgramIcon& icon : kProgramIcons) {
        if (icon.resource == resource)
            return platform::window::createIconFromPicture(getUiFolder() + "/" + icon.picture);
    }
    return nullptr;
}
