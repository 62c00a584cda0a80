#pragma once

class COrvenView;

// The track commands of the main view, as the toolbar's Tracks menu and the track headers
// send them: add, duplicate and remove tracks, remove the empty ones, clear mute and solo,
// and colour a track.
class CTrackCommands {
public:
    explicit CTrackCommands(COrvenView& view) : view_(view) {}

    void OnAddTrack();
    void OnDuplicateTrack();
    void OnRemoveTrack();
    void OnRemoveEmptyTracks();
    void OnActivateAllTracks();
    // -1 colours the selected track.
    void OnTrackColor(int index);

private:
    // After tracks went: nothing stays selected or shown.
    void clearPanels();

    COrvenView& view_;
};

void mapTrackCommands(COrvenView& view);
