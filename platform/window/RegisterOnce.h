#pragma once

#include <type_traits>

namespace platform::window {

// Runs a registration of dialog templates or keyboard tables the first time its call site
// is reached, once a process and safe from any thread. Every lambda has a type of its own and
// so a flag of its own; pass a lambda, never a function pointer that other sites could share.
template <typename Registration> void registerOnce(Registration registration) {
    static_assert(std::is_class_v<Registration>, "pass a lambda");
    static const bool registered = (registration(), true);
    (void)registered;
}

} // namespace platform::window
