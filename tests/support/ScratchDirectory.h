// A fresh directory for one test below the build tree, named after the running test, with helpers
// to lay out small files in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class ScratchDirectory {
  public:
    ScratchDirectory() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        reset(std::filesystem::path(TEST_BINARY_DIR) / "scratch" / name);
    }
    // A fresh directory at an absolute path (inside another scratch directory, normally).
    explicit ScratchDirectory(const std::string& absolutePath) { reset(absolutePath); }

    // Absolute path of the directory, ending with a slash.
    std::string path() const { return root_.string() + "/"; }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    // Writes `contents` to the relative path, creating its directories.
    std::string write(const std::string& relative, const std::string& contents) const {
        std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
        return file.string();
    }

  private:
    void reset(const std::filesystem::path& root) {
        root_ = root;
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }

    std::filesystem::path root_;
};

}  // namespace testing_support
