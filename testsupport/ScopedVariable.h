#pragma once

#include <optional>
#include <string>

namespace testsupport {

// Sets an environment variable (or unsets it, for no value) until the end of the scope,
// then gives it back the value it had.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace testsupport
