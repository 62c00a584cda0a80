#pragma once

#include <memory>
#include <string>

class COrvenView;
class CSegment;

// What the view does with a recording the end-of-recording dialog hands back, what it
// gives the recorder, and what follows the sound editor.
class CRecordingCommands {
public:
    explicit CRecordingCommands(COrvenView& view) : view_(view) {}

    // The script text the recorder scrolls: the selected Voice or External Audio
    // segment's; null for any other or no selection.
    std::string* recorderSegmentSlot() const;
    // False, after its message, when no Voice or External Audio segment is selected.
    bool addRecordingToSelectedSegment(const std::string& path);
    // A new track of the kind before the first one of that kind, else at the end.
    int insertTrackForKind(int kind);
    void addRecordingOnNewTrack(const std::string& path, int kind);
    // The segment on track t from the cursor, as long as its file; then selected.
    void placeNewSegment(int t, std::unique_ptr<CSegment> segment);
    // The selected segment takes its edited file's length with the trims opened fully.
    void afterSoundEditor();

private:
    void sessionChanged();

    COrvenView& view_;
};
