#pragma once

#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "platform/window/DocView.h"

// A view that plays the session; it stops before the document replaces the tracks.
class CPlayingView {
public:
    virtual void stopForStructuralEdit() = 0;

protected:
    ~CPlayingView() = default;
};

// The framework's document for the one session: the session model with the playback
// mixer that the shell attaches to it. New resets the session in place.
class CSessionDocument : public CDocument {
public:
    BOOL OnNewDocument() override;
    BOOL IsModified() override { return session.isSessionModified(); }
    // The frame's title: the document title and the program's name.
    void updateFrameTitle();

    COrvenDoc session;
    CAudioMixer mixer;
};

// "Untitled - ORVEN Studio".
std::string makeFrameTitle(const std::string& documentTitle);
