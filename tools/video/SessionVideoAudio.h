#pragma once

#include <string>

class CVideoJobRunner;
class CWnd;

// The video-audio dialog for a video just chosen for the session, which offers to extract
// its sound (only a video with sound is asked about): the MP3 file made, or empty.
std::string runSessionVideoAudio(CWnd* parent, const std::string& videoPath, bool hasAudio,
                                 int sessionSeconds, CVideoJobRunner& jobs);
