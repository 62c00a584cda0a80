#pragma once
#include <cstddef>
#include <cstdint>

// One input: the first byte chooses a session file (even) or a preset of the kind
// byte / 2 % 7 (odd); the rest is the file.
int fuzzModelInput(const std::uint8_t* data, std::size_t size);
