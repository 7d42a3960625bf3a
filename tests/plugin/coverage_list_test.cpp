// Every file of plugin/ has its row in docs/reliability.md's coverage table (what `make coverage`
// prints), and that row says some test reaches it, or that it has no code to run (declarations or
// data alone). A file added to the plug-in that no test reaches fails here until the coverage run
// is repeated and finds a test that does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Built for Windows only, so the coverage run of the Linux library has nothing of them ("not
// built"): the DLL's entry point, which every Wine test goes through when it loads the DLL.
const char* const kWindowsOnly[] = {"plugin/host/dll_entry.cpp"};

// File -> its "Lines" cell, from the rows "| `plugin/...` | lines | branches |". (Plain searches,
// not std::regex: its templates made this the longest file of the tests to compile.)
std::map<std::string, std::string> CoverageRows() {
    std::ifstream in(std::string(PQ_SOURCE_DIR) + "/docs/reliability.md");
    const std::string start = "| `plugin/";
    std::map<std::string, std::string> rows;
    for (std::string line; std::getline(in, line);) {
        const size_t nameEnd = line.find("` | ", start.size());
        if (line.compare(0, start.size(), start) != 0 || nameEnd == std::string::npos)
            continue;
        const size_t cell = nameEnd + 4, cellEnd = line.find(" |", cell);
        if (cellEnd != std::string::npos && line.find('`', 3) == nameEnd)
            rows[line.substr(3, nameEnd - 3)] = line.substr(cell, cellEnd - cell);
    }
    return rows;
}

// "12/34 (35%)": the lines reached, when the cell starts with "reached/lines ".
bool LinesReached(const std::string& cell, int* reached) {
    std::istringstream in(cell);
    int lines = 0;
    char slash = 0;
    return in >> *reached >> slash >> lines && slash == '/' && in.peek() == ' ' &&
           std::isdigit(static_cast<unsigned char>(cell[0]));
}

TEST(CoverageList, EveryFileOfThePlugInIsReachedOrHasNoCode) {
    const std::map<std::string, std::string> rows = CoverageRows();
    const fs::path root = fs::path(PQ_SOURCE_DIR);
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
        if (found->second == "no code to run")
            continue;
        if (std::find(std::begin(kWindowsOnly), std::end(kWindowsOnly), name) !=
            std::end(kWindowsOnly)) {
            EXPECT_EQ(found->second, "not built") << name;
            continue;
        }
        int reached = 0;
        ASSERT_TRUE(LinesReached(found->second, &reached)) << name << ": " << found->second;
        EXPECT_GT(reached, 0) << name << " is reached by no test";
    }
    EXPECT_GT(files, 20);
}

} // namespace
