#pragma once

#include <string>

class COrvenDoc;

// The reference session "all-kinds": 20 minutes with one whole-session segment of every
// kind the engine renders, its sound files made on first use in a cache folder
// ($XDG_CACHE_HOME/orven-render/all-kinds); withMusic false leaves the music segment out.
// The breath prompts come from the sound library that the engine set-up fills.
// False with the reason in error when the files cannot be made.
bool buildAllKindsReference(COrvenDoc& doc, bool withMusic, std::string& error);
