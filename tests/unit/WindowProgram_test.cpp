// Where the program users run finds the window program: beside itself, as
// in the build folder, or where the install puts it.
#include "app/WindowProgram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileFixtures.h"

namespace {

namespace fs = std::filesystem;

// The install path is relative to the running program's folder: from root/bin it leads to
// root/libexec/halvenor, the folder SetUp creates.
constexpr char kInstalled[] = "../libexec/halvenor";

class WindowProgramTest : public ::testing::Test {
protected:
    // Each test gets its own temporary root, with bin and libexec/halvenor laid out like an
    // install.
    void SetUp() override {
        m_root = MakeTempFolder(fs::temp_directory_path(), "halvenor-window");
        fs::create_directories(m_root / "bin");
        fs::create_directories(m_root / "libexec/halvenor");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Writes a small shell script at the path under the root, gives it the mode and returns its
    // full path.
    std::string Place(const std::string& relative, mode_t mode) {
        std::string path = (m_root / relative).string();
        WriteBytes(path, "#!/bin/sh\n");
        chmod(path.c_str(), mode);
        return path;
    }
    // FindWindowProgram is given only this path, and no file is ever created there.
    std::string Own() const { return (m_root / "bin/halvenor").string(); }

private:
    fs::path m_root;
};

// The steps build on each other. A file without execute bits is ignored. The installed copy is
// compared through canonical because its path may pass through "bin/..". Once an executable stands
// beside the program, it wins and comes back exactly as placed.
TEST_F(WindowProgramTest, BesideItselfFirstThenInTheInstallsFolderAndOnlyAnExecutableFile) {
    EXPECT_EQ(FindWindowProgram(Own(), kInstalled), "") << "none there";

    Place("bin/halvenor-window", 0644);
    EXPECT_EQ(FindWindowProgram(Own(), kInstalled), "") << "not executable";

    const std::string installed = Place("libexec/halvenor/halvenor-window", 0755);
    EXPECT_EQ(fs::canonical(FindWindowProgram(Own(), kInstalled)), fs::canonical(installed));

    const std::string beside = Place("bin/halvenor-window", 0755);
    EXPECT_EQ(FindWindowProgram(Own(), kInstalled), beside);
}

// A directory with the program's name beside it is not taken as the program.
TEST_F(WindowProgramTest, AFolderOfThatNameIsNoProgram) {
    fs::create_directories(fs::path(Own()).parent_path() / "halvenor-window");
    EXPECT_EQ(FindWindowProgram(Own(), kInstalled), "");
}

}  // namespace

namespace {

// The name comes back as a base name, and the variable is removed so that a second call, as in a
// direct start, gives "".
TEST(StartedProgramNameTest, IsTheHandingOverProgramsNameAndLeavesTheEnvironment) {
    setenv("HALVENOR_STARTED_AS", "/usr/local/bin/halvenor", 1);
    EXPECT_EQ(TakeStartedProgramName(), "halvenor");
    EXPECT_EQ(getenv("HALVENOR_STARTED_AS"), nullptr) << "no program the window starts inherits it";
    EXPECT_EQ(TakeStartedProgramName(), "") << "started directly";
}

}  // namespace
