#include "platform/window/WindowData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform::window::detail {
namespace {

// Handles carry the slot index and a generation, so a stale handle never finds a newer
// window that reuses its slot.
struct Slot {
    std::uint32_t generation = 1;
    WindowData* data = nullptr;
};

std::vector<Slot>& slots() {
    static std::vector<Slot> table;
    return table;
}

std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t> list;
    return list;
}

HWND makeHandle(std::uint32_t index, std::uint32_t generation) {
    const std::uintptr_t value = (std::uintptr_t{generation} << 24) | (index + 1);
    return reinterpret_cast<HWND>(value);
}

#ifndef NDEBUG
void checkThread(const WindowData* data) {
    if (!data || data->thread == std::this_thread::get_id())
        return;
    std::fprintf(stderr, "window %p touched from a thread other than its own\n",
                 static_cast<void*>(data->handle));
    std::abort();
}
#endif

} // namespace

WindowData* lookup(HWND hwnd) {
    const auto value = reinterpret_cast<std::uintptr_t>(hwnd);
    if (value == 0)
        return nullptr;
    const std::uint32_t index = static_cast<std::uint32_t>(value & 0xFFFFFF) - 1;
    const auto generation = static_cast<std::uint32_t>(value >> 24);
    auto& table = slots();
    if (index >= table.size() || table[index].generation != generation)
        return nullptr;
#ifndef NDEBUG
    checkThread(table[index].data);
#endif
    return table[index].data;
}

WindowData& allocate() {
    auto& table = slots();
    std::uint32_t index;
    if (!freeSlots().empty()) {
        index = freeSlots().back();
        freeSlots().pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.size());
        table.push_back({});
    }
    Slot& slot = table[index];
    slot.data = new WindowData;
    slot.data->handle = makeHandle(index, slot.generation);
    return *slot.data;
}

void release(HWND hwnd) {
    const auto value = reinterpret_cast<std::uintptr_t>(hwnd);
    const std::uint32_t index = static_cast<std::uint32_t>(value & 0xFFFFFF) - 1;
    WindowData* data = lookup(hwnd);
    if (!data)
        return;
    Slot& slot = slots()[index];
    slot.data = nullptr;
    slot.generation = (slot.generation + 1) & 0xFFFFFF;
    if (slot.generation == 0)
        slot.generation = 1;
    freeSlots().push_back(index);
    // The object (if the layer owns it) goes with the record; its handle is already cleared.
    delete data;
}

void releaseAll() {
    auto& table = slots();
    for (std::uint32_t index = 0; index < table.size(); ++index) {
        if (table[index].data)
            release(table[index].data->handle);
    }
}

} // namespace platform::window::detail
