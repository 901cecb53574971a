// A test's own folder in the temporary folder: named after the process and
// the test (a parameterised test's "Cases/3" becomes "Cases-3", one level),
// and removed when the test ends, whether it passed or failed, so a run of
// the suite leaves nothing behind.
#ifndef MORVEX_RENDER_TESTS_SCRATCH_FOLDER_H
#define MORVEX_RENDER_TESTS_SCRATCH_FOLDER_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace morvex::render::fixtures {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
    {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = prefix + "-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        path_ = std::filesystem::path(testing::TempDir()) / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace morvex::render::fixtures

#endif
