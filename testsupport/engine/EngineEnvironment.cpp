#include "core/engine/EngineSetup.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets the engine up before the first test as every program does at its start, with the
// sound library in this process's scratch home; each failure the set-up reports fails the
// run.
class EngineEnvironment : public testing::Environment {
public:
    void SetUp() override {
        testsupport::useScratchHome();
        for (const std::string& failure : setupEngine())
            ADD_FAILURE() << failure;
    }
};

// gtest owns the environment.
[[maybe_unused]] testing::Environment* const kEngineEnvironment =
    testing::AddGlobalTestEnvironment(std::make_unique<EngineEnvironment>().release());

} // namespace
