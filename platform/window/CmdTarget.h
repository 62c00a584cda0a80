#pragma once

#include "platform/window/WinTypes.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

// What receives commands: windows, documents and the application, each with its own map
// from command id (and notification code) to handler.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs the mapped handler of a command or control notification; frames route further.
    virtual BOOL OnCmdMsg(UINT nID, int nCode) { return runMappedCommand(nID, nCode); }

    template <class T> void mapCommand(UINT id, void (T::*handler)()) {
        T* self = static_cast<T*>(this);
        m_commandMap[commandKey(id, 0)] = [self, handler] { (self->*handler)(); };
    }
    // A control notification, for example BN_CLICKED or CBN_SELCHANGE from control id.
    template <class T> void mapNotify(UINT id, UINT code, void (T::*handler)()) {
        T* self = static_cast<T*>(this);
        m_commandMap[commandKey(id, code)] = [self, handler] { (self->*handler)(); };
    }
    void mapCommand(UINT id, std::function<void()> handler) {
        m_commandMap[commandKey(id, 0)] = std::move(handler);
    }
    void mapNotify(UINT id, UINT code, std::function<void()> handler) {
        m_commandMap[commandKey(id, code)] = std::move(handler);
    }
    // Every command from first to last, told which one ran.
    void mapCommandRange(UINT first, UINT last, const std::function<void(UINT)>& handler) {
        for (UINT id = first; id <= last; ++id)
            mapCommand(id, [handler, id] { handler(id); });
    }

protected:
    BOOL runMappedCommand(UINT nID, int nCode) {
        auto it = m_commandMap.find(commandKey(nID, static_cast<UINT>(nCode)));
        if (it == m_commandMap.end())
            return FALSE;
        std::function<void()> handler = it->second; // the handler may destroy this target
        handler();
        return TRUE;
    }

private:
    static std::uint64_t commandKey(UINT id, UINT code) {
        return (std::uint64_t{code & 0xFFFF} << 32) | (id & 0xFFFF);
    }
    std::unordered_map<std::uint64_t, std::function<void()>> m_commandMap;
};
