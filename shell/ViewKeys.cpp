/*
 * Wraps a key's action in a check of the playing and busy state, made when the key arrives and not
 * when it is mapped.
 */
#include "shell/ViewKeys.h"

#include "platform/window/WinApi.h"
#include "platform/window/Wnd.h"

#include <utility>

bool keyRefused(KeyGuard guard, bool playing, bool busy) {
    switch (guard) {
    case KeyGuard::Never:
        return false;
    case KeyGuard::Busy:
        return busy;
    case KeyGuard::Playing:
        return playing;
    case KeyGuard::PlayingOrBusy:
        return playing || busy;
    }
    return false;
}

CViewKeys::CViewKeys(State state) : m_state(std::move(state)) {}

std::function<void()> CViewKeys::guarded(KeyGuard guard, std::function<void()> action) const {
    return [this, guard, action = std::move(action)] {
        // Both callbacks are called whatever the guard, even for Never, so neither may be empty.
        if (keyRefused(guard, m_state.playing(), m_state.busy()))
            return;
        // Comes before the action, so an action that sets the focus elsewhere has the last word.
        if (CWnd* main = AfxGetMainWnd())
            main->SetFocus();
        action();
    };
}
