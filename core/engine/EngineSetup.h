#pragma once

#include <string>
#include <vector>

// What every program that renders sessions does once at its start (the studio,
// orven-render, the export bench, the tests), so that a session renders the same in each:
// the session model measures sound files through the audio-file reader (a segment reads
// its file's length when it is opened), the sound library gets its folders and the breath
// prompts, and the installed soundfont and noise clips are looked for.
// A line for each failure, as the studio's usage log writes it; none when all went well.
std::vector<std::string> setupEngine();
