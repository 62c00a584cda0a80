#include "platform/window/Icon.h"

#include <deque>

namespace {

// Icons are few and live for the whole run, so their records are never freed.
std::deque<std::string>& iconPictures() {
    static std::deque<std::string> all;
    return all;
}

HICON handleOf(const std::string& picture) {
    return reinterpret_cast<HICON>(const_cast<std::string*>(&picture));
}

} // namespace

namespace platform::window {

HICON createIconFromPicture(const std::string& picturePath) {
    for (const std::string& picture : iconPictures()) {
        if (picture == picturePath)
            return handleOf(picture);
    }
    iconPictures().push_back(picturePath);
    return handleOf(iconPictures().back());
}

std::string iconPicture(HICON icon) {
    for (const std::string& picture : iconPictures()) {
        if (handleOf(picture) == icon)
            return picture;
    }
    return {};
}

} // namespace platform::window
