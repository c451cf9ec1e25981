/*
 * Windows tests of saving and loading the transponder word file. A fixture gives each test process
 * its own temporary directory and sixteen word texts. One test saves over an existing file, checks
 * the bytes equal FormatTransponderFile's and that only that file remains, then loads it back line
 * by line. The others check that a read-only file, a missing file, a directory, the NUL device and
 * a missing directory are refused.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "words/TransponderFile.h"

namespace ferrotag {
namespace {

namespace fs = std::filesystem;

class TransponderFileWinTest : public ::testing::Test {
  protected:
    // The process id in the directory name keeps test processes that run at the same time from
    // sharing one directory.
    TransponderFileWinTest()
        : dir_(fs::temp_directory_path() /
               ("ferrotag-file-" + std::to_string(::GetCurrentProcessId()))) {
        fs::create_directories(dir_);
        for (int i = 0; i < 16; ++i) {
            // Word 3 is "CAFEF00D"; the rest are "0000000" plus i % 10, so words 2 and 12 are both
            // "00000002" and the load check compares by position, not by distinct texts.
            words_.push_back(i == 3 ? u"CAFEF00D" : u"0000000" + std::u16string(1, u'0' + i % 10));
        }
    }
    ~TransponderFileWinTest() override {
        // Errors are collected and dropped so the destructor never throws, even when words.txt was
        // never made.
        std::error_code ignored;
        // Write permission is given back first because the read-only test leaves words.txt without
        // it, and a read-only file can stop remove_all from deleting it.
        fs::permissions(dir_ / "words.txt", fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Binary mode keeps the CR bytes as they are, so the comparison sees the exact saved
        // bytes.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
    std::vector<std::u16string> words_;
};

TEST_F(TransponderFileWinTest, SavesReplacesAndLoadsBack) {
    const fs::path file = dir_ / "words.txt";
    { std::ofstream(file, std::ios::binary) << "old"; }
    ASSERT_TRUE(SaveTransponderFile(file, words_));
    EXPECT_EQ(Contents(file), FormatTransponderFile(words_));
    // Exactly one entry means the save left no temporary file next to words.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file left behind";

    const auto loaded = LoadTransponderFile(file);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->lines.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(loaded->lines[i], words_[i]);
    }
}

TEST_F(TransponderFileWinTest, AReadOnlyFileIsNotReplaced) {
    const fs::path file = dir_ / "words.txt";
    { std::ofstream(file, std::ios::binary) << "kept"; }
    // With every write bit removed the save must fail and leave "kept" untouched.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(SaveTransponderFile(file, words_));
    EXPECT_EQ(Contents(file), "kept");
}

TEST_F(TransponderFileWinTest, WhatIsNoFileDoesNotLoad) {
    EXPECT_FALSE(LoadTransponderFile(dir_ / "missing.txt"));
    EXPECT_FALSE(LoadTransponderFile(dir_)) << "a directory";
    // NUL opens as the Windows null device but is no file, so loading it must fail.
    EXPECT_FALSE(LoadTransponderFile("NUL")) << "a device";
    EXPECT_FALSE(SaveTransponderFile(dir_ / "no-such-dir" / "words.txt", words_));
}

}  // namespace
}  // namespace ferrotag
