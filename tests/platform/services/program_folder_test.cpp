// program_folder_test.cpp -- finding the program file from argv[0] and PATH as a shell does,
// for where the executable's own path cannot be read.
#include "services/program_folder.h"

#include "process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A temporary tree: real/quavermimic, the program; bin/quavermimic, a link to it; plain/quavermimic,
// a file that cannot be executed; dir/quavermimic, a folder; empty/, nothing. The test runs in real/.
class ProgramSearch : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(top_.path().empty());
        for (const char* folder : {"real", "bin", "plain", "dir/quavermimic", "empty"})
            fs::create_directories(top_.file(folder));
        for (const char* file : {"real/quavermimic", "plain/quavermimic"})
            std::ofstream(top_.file(file)) << "#!/bin/sh\n";
        chmod(top_.file("real/quavermimic").c_str(), 0755);
        chmod(top_.file("plain/quavermimic").c_str(), 0644);
        fs::create_symlink("../real/quavermimic", top_.file("bin/quavermimic"));
        program_ = fs::canonical(top_.file("real/quavermimic")).string();
        here_ = fs::current_path();
        fs::current_path(top_.file("real"));
    }
    void TearDown() override { fs::current_path(here_); }

    // The folders of a PATH, "T" standing for the tree's top.
    std::string path(std::string folders) const
    {
        // One pass, past each replacement: the tree's own path may hold a T.
        for (std::size_t at = 0; (at = folders.find('T', at)) != std::string::npos; at += top_.path().size())
            folders.replace(at, 1, top_.path());
        return folders;
    }

    support::TempFolder top_;
    std::string program_;
    fs::path here_;
};

TEST_F(ProgramSearch, FindsTheRealFileAsAShellRunsTheCommand)
{
    struct Case {
        const char* rule;
        std::string argv0; // "T" stands for the tree's top
        const char* folders;
        bool found;
    } cases[] = {
        {"a bare name is run from the first folder of PATH that holds it", "quavermimic", "T/empty:T/real", true},
        {"a link on PATH leads to the real file's folder", "quavermimic", "T/empty:T/bin", true},
        {"a file that cannot be executed is passed over", "quavermimic", "T/plain:T/real", true},
        {"a folder of that name is passed over", "quavermimic", "T/dir:T/real", true},
        {"an empty entry in the middle is the current directory", "quavermimic", "T/empty::T/plain", true},
        {"an empty entry at the end is the current directory", "quavermimic", "T/plain:", true},
        {"a bare name on no folder of PATH is not found", "quavermimic", "T/empty:T/plain:T/dir", false},
        {"the current directory is not searched unless PATH names it", "quavermimic", "T/empty", false},
        {"a relative path is taken from the current directory", "./quavermimic", "T/empty", true},
        {"a relative path through a link", "../bin/quavermimic", "T/empty", true},
        {"an absolute path", "T/bin/quavermimic", "", true},
        {"a name with a slash is never searched for", "lost/quavermimic", "T/real", false},
        {"a path to a file that cannot be executed", "T/plain/quavermimic", "T/real", false},
        {"no name at all", "", "T/real", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::optional<std::string> found = findProgram(path(c.argv0), path(c.folders).c_str());
        if (c.found)
            EXPECT_EQ(found, std::optional<std::string>(program_));
        else
            EXPECT_EQ(found, std::nullopt);
    }
}

TEST_F(ProgramSearch, WithoutPathTheSystemsCommandFoldersAreSearched)
{
    EXPECT_EQ(findProgram("quavermimic", nullptr), std::nullopt);
    const std::optional<std::string> shell = findProgram("sh", nullptr);
    ASSERT_TRUE(shell.has_value());
    EXPECT_EQ(*shell, fs::canonical("/bin/sh").string());
}

} // namespace
} // namespace platform
