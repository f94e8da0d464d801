// file_bytes_test.cpp -- a data file is read whole from one descriptor, and only if it is a regular file.
#include "services/file_bytes.h"

#include "process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t cap = 100;

std::string written(const support::TempFolder& folder, const std::string& name, std::size_t bytes)
{
    const std::string path = folder.file(name);
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'q');
    return path;
}

TEST(FileBytes, ARegularFileUpToTheCapIsReadWhole)
{
    support::TempFolder folder;
    for (std::size_t size : {std::size_t(0), std::size_t(1), cap}) {
        SCOPED_TRACE(size);
        const auto bytes = platform::readRegularFile(written(folder, "f" + std::to_string(size), size), cap);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string(size, 'q'));
    }
}

TEST(FileBytes, WhatIsNotAReadableRegularFileWithinTheCapGivesNothing)
{
    support::TempFolder folder;
    const std::string directory = folder.file("folder.wav");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    const std::string paths[] = {folder.file("missing.wav"), directory, written(folder, "large.wav", cap + 1)};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(platform::readRegularFile(path, cap).has_value());
    }
}

TEST(FileBytesDeathTest, APipeGivesNothingWithoutWaitingForAWriter)
{
    support::TempFolder folder;
    const std::string pipe = folder.file("pipe.wav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading would wait for a writer for ever: the alarm only ends such a hang.
    EXPECT_EXIT(
        {
            alarm(60);
            _exit(platform::readRegularFile(pipe, cap) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
