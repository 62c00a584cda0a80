#pragma once

#include <filesystem>
#include <string>

// Files a test writes go below the build tree's test-tmp folder, in a folder of the test
// process's own, so that tests running in parallel never meet. The process removes its
// folder when it ends; a test program it starts again (a death test) shares it.
namespace testsupport {

// The folder name below this process's folder (made when missing, kept as it is); the
// process's folder itself when name is empty.
std::filesystem::path scratchFolder(const std::string& name = {});

// The folder name below this process's folder, emptied now.
std::filesystem::path freshFolder(const std::string& name);

// Points the home folder, and with it the documents folder and the sound library, of this
// test process at its own scratch folder; the home's path. Must run before anything asks
// for a folder in this process.
std::string useScratchHome();

} // namespace testsupport
