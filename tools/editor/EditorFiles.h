#pragma once

#include "tools/editor/EditorFileEntry.h"
#include "tools/editor/EditorPeakSummary.h"

#include <cstdint>
#include <functional>
#include <string>

class CAudioOptions;

// Called by loading and saving with the fraction done; true asks them to stop.
using EditorProgressCallback = std::function<bool(double fraction)>;

enum EditorUndoKind {
    kEditorUndoNone = 0,
    kEditorUndoCut = 1,
    kEditorUndoPaste = 2,
    kEditorUndoSilence = 3
};

enum class EditorSaveResult { Saved, Failed, Cancelled };

// Runs the script recorder modally with these options into path.
using EditorRecorder = std::function<void(const CAudioOptions& options, const std::string& path)>;

// Where record and insert lets the recorder write its take, in the recordings folder.
std::string editorTempRecordingPath(const std::string& recordingFolder);

// The sizes of the two blocks reserved when the editor opens.
struct CEditorMemoryLimits {
    std::uint64_t clipboardBytes = 0x6500000; // about 10 minutes at 44.1 kHz
    std::uint64_t mainBytes = 0x28000000;     // about 63 minutes at 44.1 kHz
};

// The sound editor's model: one file decoded into a fixed block of 16-bit stereo frames at
// its own rate, a clipboard block, one level of undo and the edits. A selection means the
// frames under its two ends (EditorFrames.h) wherever frames are read or removed. No
// operation allocates after reserveMemory; user-interface thread only.
class CEditorFiles {
public:
    explicit CEditorFiles(CEditorMemoryLimits limits = {}) : limits_(limits) {}

    bool setOptions(const CAudioOptions* options);
    bool reserveMemory();
    void setProgressCallback(EditorProgressCallback callback) { progress_ = std::move(callback); }
    void clearUndo() { undoKind_ = kEditorUndoNone; }
    EditorUndoKind undoKind() const { return undoKind_; }

    CEditorFileEntry& currentFile() { return entry_; }
    const CEditorFileEntry& currentFile() const { return entry_; }
    const CEditorSampleBuffer& clipboard() const { return clipboard_; }
    bool isModified() const { return entry_.modified; }
    void setModified(bool modified) { entry_.modified = modified; }

    // Loads the entry's path; false (nothing left to edit) on any failure or a cancel.
    bool loadFile();
    // Writes the frames to the entry's path in its format.
    EditorSaveResult saveFile();
    // Writes them to path in formatType; once saved, both become the entry's.
    EditorSaveResult saveFileAs(const std::string& path, int formatType);

    bool copySelection();
    bool cutSelection();
    bool pasteClipboard();
    bool insertSilence();
    bool levelSelection();
    // Records a take into temporaryPath and inserts it at the cursor (or the selection's
    // start), selected; nothing recorded leaves the file as it was and gives true.
    bool recordAndPaste(const EditorRecorder& record, const std::string& temporaryPath);
    bool undoLast();

    // The extremes in [-1, 1] of one channel over the frames drawn in column x (0..1) of a
    // waveform of `columns` pixel columns.
    void getColumnRange(int columns, double x, int channel, double& min, double& max) const;

    // The format a chosen save name asks for (wav, mp3, ogg in any case); a name without one
    // of these gets the current format's extension appended.
    static std::string savePathFor(const std::string& chosen, int currentFormat, int& formatType);
    static const char* extensionOf(int formatType);

private:
    struct FrameRange {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    FrameRange selectedFrames() const;
    std::uint32_t insertionPoint() const;
    void updateLength();
    void framesChanged(std::uint32_t from);
    bool insertFrames(std::uint32_t at, const CEditorSampleBuffer* source, std::uint32_t n,
                      EditorUndoKind kind);
    bool cutFrames(FrameRange range);
    void select(std::uint32_t first, std::uint32_t count);
    bool reportProgress(double fraction) const;
    CAudioOptions recordingOptions() const;
    void fixOneSidedChannel();
    double peakOfRange(FrameRange range) const;
    void scaleRangeToPeak(FrameRange range, double target);

    CEditorMemoryLimits limits_;
    CEditorFileEntry entry_;
    CEditorSampleBuffer clipboard_;
    CEditorPeakSummary summary_;
    const CAudioOptions* options_ = nullptr;
    EditorProgressCallback progress_;
    EditorUndoKind undoKind_ = kEditorUndoNone;
    // Where the last edit put or took its frames, so that its undo never goes through
    // fractions.
    FrameRange undoFrames_;
};
