/*
 * Changes an environment variable for the lifetime of an object, whose destructor restores the
 * earlier value or unsets the variable again.
 */
#include "testsupport/ScopedVariable.h"

#include <cstdlib>

namespace testsupport {

namespace {

void assign(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

} // namespace

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // Copied before assign runs, as setenv may invalidate the pointer from getenv.
    if (const char* previous = std::getenv(name_.c_str()))
        previous_ = previous;
    assign(name_, value);
}

ScopedVariable::~ScopedVariable() {
    assign(name_, previous_);
}

} // namespace testsupport
