#pragma once

#include <functional>

// What refuses a key of the main window's table: a mouse drag in the tracks or curve pane,
// or playback.
enum class KeyGuard { Never, Busy, Playing, PlayingOrBusy };

bool keyRefused(KeyGuard guard, bool playing, bool busy);

// The keys of the main window's table as the view runs them: a key its guard refuses does
// nothing, else the main window takes the keyboard focus and the action runs.
class CViewKeys {
public:
    // Read when a key comes.
    struct State {
        std::function<bool()> playing;
        std::function<bool()> busy;
    };
    explicit CViewKeys(State state);

    // The command to map; it reaches this object, which outlives the map.
    std::function<void()> guarded(KeyGuard guard, std::function<void()> action) const;

private:
    State m_state;
};
