#pragma once

#include <functional>
#include <string>

// The file an export is converted to before a burn, in the export's folder.
inline constexpr const char* kCdTempFileName = "$$$_orven_temp_burn.wav";

// Converts any sound file the audio layer reads into the 44100 Hz 16-bit stereo WAV an audio
// CD takes, 5000 frames at a time: read ahead on a thread of its own, written on the calling
// thread. keepGoing is asked before every block; percent (0..100) is reported whenever it
// grew, on the calling thread. True when the whole file was written; a cancelled or failed
// conversion removes what it wrote. The encoder shows its own failures.
bool convertToCdWave(const std::string& source, const std::string& target,
                     const std::function<bool()>& keepGoing,
                     const std::function<void(int percent)>& percent);
