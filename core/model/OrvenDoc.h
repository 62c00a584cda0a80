#pragma once
#include <cstdint>
#include <string>

#include "core/model/AudioOptions.h"
#include "core/model/DocumentUi.h"
#include "core/model/Graph.h"
#include "core/model/PresetStore.h"
#include "core/model/Tracks.h"

class CArchive;

inline constexpr std::uint32_t kSessionFileMagic = 0x0440C766;
inline constexpr int kProgramVersion = 7009;
inline constexpr int kNewSessionLength = 1200;
inline constexpr int kMinSessionLength = 10;
inline constexpr int kMaxSessionLength = 86400;
inline constexpr const char* kSessionFileCaption = "Session File";
inline constexpr const char* kUntitledTitle = "Untitled";

// A check of the session file failed; the text and details are what the user is shown.
class CSessionFileError : public std::runtime_error {
public:
    CSessionFileError(const std::string& text, const std::string& details = {})
        : std::runtime_error(text), details_(details) {}
    const std::string& details() const { return details_; }

private:
    std::string details_;
};

// The session: its length, tracks, session curves, notes and video,
// with the presets, the audio options and the state the view and panes share.
class COrvenDoc {
public:
    COrvenDoc();
    COrvenDoc(const COrvenDoc&) = delete;
    COrvenDoc& operator=(const COrvenDoc&) = delete;
    virtual ~COrvenDoc() = default;

    void setUserInterface(CDocumentUi ui) { ui_ = std::move(ui); }

    bool OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    // Reads or writes the session file; a failed read throws CSessionFileError or
    // CArchiveException.
    virtual void Serialize(CArchive& ar);

    void ensureSessionExtension();
    void resetGlobalGraphs();
    bool isSessionEmpty() const { return !tracks.hasSegments(); }
    void setSessionModified() { modified_ = true; }
    bool isSessionModified() const { return modified_; }
    void clearModified() { modified_ = false; }
    std::string getTitle() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::string& getPathName() const { return pathName_; }
    void setPathName(const std::string& path) { pathName_ = path; }
    // What stored classes consult while a file is read: version, length, sample rate.
    CArchiveContext getArchiveContext() const;

    // Stored in the session file.
    int length = 0;
    CTracks tracks;
    CGraph brainwaveCurve;
    CGraph bilateralCurve;
    CGraph masterCurve;
    std::string notes;
    std::string videoPath;

    // The file's version while it is read; the program's once saved or new.
    int version = -1;
    // Stored in files of their own and in the settings.
    CPresetStore presets;
    CAudioOptions audioOptions;

    // View state that the view and the panes share; never stored.
    bool isPlaying = false;
    bool isPaused = false;
    double pausePosition = 0.0; // fractions of the session length
    double cursorPosition = 0.0;
    double hoverPosition = -1.0;
    double viewStart = 0.0;
    double viewEnd = 1.0;
    double zoom = 1.0;
    bool showPlayhead = false;
    int headerWidth = 0;
    int rightMargin = 0;
    int rowHeight = 0;
    bool startupDone = false;

private:
    // A new or loaded session replaces what a mixer run reads: only while stopped.
    void assertStopped() const;
    void showMessage(const std::string& text, const std::string& details = {}) const;
    void loadSession(CArchive& ar);
    void storeSession(CArchive& ar);

    CDocumentUi ui_;
    std::string title_ = kUntitledTitle;
    std::string pathName_;
    bool modified_ = false;
};

// Appends ".orv" unless the path ends in it (in any case).
std::string ensureOrvExtension(const std::string& path);
