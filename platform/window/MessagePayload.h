#pragma once

// The objects that the program's own messages carry in wParam or lParam. A sent message lends
// its object for the call; a posted one hands it over with postOwned (WindowSystem.h), and
// the receiver owns it from then on. The casts live here, not in every handler.

#include "platform/window/WinTypes.h"

#include <memory>

namespace platform::window {

// The object lent in a parameter; null when the sender passed none.
template <class T> T* borrowedPayload(WPARAM wParam) {
    return reinterpret_cast<T*>(wParam);
}
template <class T> T* borrowedPayload(LPARAM lParam) {
    return reinterpret_cast<T*>(lParam);
}

// The object that a posted message handed over.
template <class T> std::unique_ptr<T> ownedPayload(WPARAM wParam) {
    return std::unique_ptr<T>(reinterpret_cast<T*>(wParam));
}

// A parameter that lends an object for the call of a sent message.
template <class T> WPARAM lentW(T* payload) {
    return reinterpret_cast<WPARAM>(payload);
}
template <class T> LPARAM lentL(T* payload) {
    return reinterpret_cast<LPARAM>(payload);
}

// Writes a query's answer into the place that its sender lent in wParam, when it lent one.
template <class T> LRESULT answerQuery(WPARAM place, const T& answer) {
    if (T* out = borrowedPayload<T>(place))
        *out = answer;
    return 0;
}

// Asks a window with a message whose wParam lends the answer's place: the answer, or
// `unanswered` when the window did not write one.
template <class T, class Window> T sendQuery(const Window& to, UINT message, T unanswered = {}) {
    T answer = unanswered;
    to.SendMessage(message, lentW(&answer));
    return answer;
}

} // namespace platform::window
