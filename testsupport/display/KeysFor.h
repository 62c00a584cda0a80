#pragma once

#include <memory>
#include <string>
#include <vector>

namespace testsupport::display {

// The characters of the texts that the keyboard map lacks, put on its free keys for the
// object's lifetime, as a layout that has them puts them (a capital on the shifted level of
// its small letter). Without them xdotool maps each such character on a spare key only for
// the instant of its press, and a client that reads the map a little late loses the
// character or its case.
class KeysFor {
public:
    explicit KeysFor(const std::vector<std::string>& texts);
    ~KeysFor();
    KeysFor(const KeysFor&) = delete;
    KeysFor& operator=(const KeysFor&) = delete;

    // Whether every missing character found a free key.
    bool complete() const { return complete_; }

private:
    struct X;
    std::unique_ptr<X> x_;
    std::vector<int> codes_;
    bool complete_ = false;
};

} // namespace testsupport::display
