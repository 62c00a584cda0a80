#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

class COrvenDoc;

// One input: the first byte chooses a session file (even) or a preset of the kind
// byte / 2 % 7 (odd); the rest is the file. A session that was read goes to accepted.
int fuzzModelInput(const std::uint8_t* data, std::size_t size,
                   const std::function<void(COrvenDoc&)>& accepted = {});
