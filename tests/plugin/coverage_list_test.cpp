// Every file of plugin/ has its row in docs/reliability.md's coverage table (what `make coverage`
// prints), and that row says some test reaches it, or that it has no code to run (declarations or
// data alone). A file added to the plug-in that no test reaches fails here until the coverage run
// is repeated and finds a test that does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Built for Windows only, so the coverage run of the Linux library has nothing of them ("not
// built"): the DLL's entry point, which every Wine test goes through when it loads the DLL.
const char* const kWindowsOnly[] = {"plugin/host/dll_entry.cpp"};

// File -> its "Lines" cell, from the rows "| `plugin/...` | lines | branches |".
std::map<std::string, std::string> CoverageRows() {
    std::ifstream in(std::string(PQ_SOURCE_DIR) + "/docs/reliability.md");
    const std::regex row(R"(^\| `(plugin/[^`]+)` \| ([^|]*) \|)");
    std::map<std::string, std::string> rows;
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, row))
            rows[m[1]] = m[2];
    return rows;
}

TEST(CoverageList, EveryFileOfThePlugInIsReachedOrHasNoCode) {
    const std::map<std::string, std::string> rows = CoverageRows();
    const fs::path root = fs::path(PQ_SOURCE_DIR);
    const std::regex reached(R"(^([0-9]+)/([0-9]+) )");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "plugin")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        ++files;
        const std::string name = fs::relative(entry.path(), root).generic_string();
        auto found = rows.find(name);
        ASSERT_NE(found, rows.end())
            << name << " has no row in docs/reliability.md (make coverage)";
        std::smatch m;
        if (found->second == "no code to run")
            continue;
        if (std::find(std::begin(kWindowsOnly), std::end(kWindowsOnly), name) !=
            std::end(kWindowsOnly)) {
            EXPECT_EQ(found->second, "not built") << name;
            continue;
        }
        ASSERT_TRUE(std::regex_search(found->second, m, reached)) << name << ": " << found->second;
        EXPECT_GT(std::stoi(m[1]), 0) << name << " is reached by no test";
    }
    EXPECT_GT(files, 20);
}

} // namespace
