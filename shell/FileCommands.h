#pragma once

#include <string>

class COrvenView;
class CTracks;

// The view's commands on the session as a whole and on the program's pages: new, open,
// notes, transcript, export, track and segment names, the about box, the user guide and
// the web pages. Saving itself is CSessionCommands'.
class CFileCommands {
public:
    explicit CFileCommands(COrvenView& view) : view_(view) {}

    void OnNewSession();
    void OnOpenSession();
    void OnSessionLength();
    void OnNotes();
    void OnTranscript();
    void OnExport();
    void OnTrackName();
    void OnSegmentName();
    void OnAbout();
    void OnOpenUserGuide();
    void OnOpenTutorials();
    void OnOpenWebSite();
    void OnOpenContact();

private:
    // The session's video is gone once a new or opened session replaces it.
    void closeVideo();
    void openWebPage(const char* path);

    COrvenView& view_;
};

// The scripts and voice files of every Voice track, as the transcript shows them.
std::string makeTranscript(const CTracks& tracks);
