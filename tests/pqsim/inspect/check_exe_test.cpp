// The executable checker on programs made from the stand-in's own tables: one per build, and one
// for each way a program can fail to take the console or fail to be read; through pqsim too.
#include "check_exe.h"
#include "support/run_pqsim.h"
#include "support/temp_files.h"
#include "support/test_executables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The case's program written to a file of the test's own, removed afterwards.
class ProgramFile : public pqtest::TempFile {
  public:
    explicit ProgramFile(const testexe::Case& program)
        : TempFile(std::string(program.file.begin(), program.file.end()), "pqcheckexe") {}
};

bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(CheckExe, EveryProgramGetsItsVerdictAndStatus) {
    for (const testexe::Case& program : testexe::Cases()) {
        ProgramFile file(program);
        pqsim::ExeCheck check = pqsim::CheckExe(file.Path());
        std::string text = pqsim::FormatExeCheck(check, file.Path());
        EXPECT_EQ(check.status, program.status) << program.name << "\n" << text;
        if (program.status == 2) {
            // One line, the reason; nothing else is known of such a file.
            EXPECT_EQ(text, file.Path() + ": " + check.error + "\n");
            EXPECT_NE(check.error.find(program.expected), std::string::npos) << program.name;
        } else {
            EXPECT_TRUE(HasLine(text, program.expected)) << program.name << "\n" << text;
        }
    }
}

// The findings behind the verdicts: the word read, the build and each site at the build's address.
TEST(CheckExe, FindsTheProbeWordAndEachBuildsSites) {
    for (int build = 1; build <= sim::kLastBuild; ++build) {
        testexe::Recipe recipe;
        recipe.build = build;
        ProgramFile file({"", testexe::Make(recipe), 0, ""});
        pqsim::ExeCheck check = pqsim::CheckExe(file.Path());
        EXPECT_TRUE(check.x86);
        EXPECT_EQ(check.imageBase, 0x400000u);
        EXPECT_EQ(check.probeWord, sim::kProbeWords[build]);
        EXPECT_EQ(check.build, build);
        ASSERT_EQ(check.sites.size(), 3u);
        for (int site = 0; site < 3; ++site) {
            EXPECT_EQ(check.sites[site].address, sim::Translate(build, sim::kSiteReference[site]))
                << "build " << build << " site " << site;
            EXPECT_TRUE(check.sites[site].call) << "build " << build << " site " << site;
        }
    }
}

TEST(CheckExe, TellsWhatLiesWhereItLooks) {
    std::string text;
    for (const testexe::Case& program : testexe::Cases()) {
        ProgramFile file(program);
        text += pqsim::FormatExeCheck(pqsim::CheckExe(file.Path()), program.name);
    }
    const std::string lines[] = {
        "build1: a 32-bit Windows program, image base 0x400000",
        "build probe at 0x6339D0: 0xFFE8874C",
        "build: 6",
        "build: none",
        "call sites (build 1's addresses):",
        "  key call        at " + testexe::Hex(sim::Translate(3, sim::kSiteReference[1])) +
            ": no CALL instruction (the byte 0xCC): the console leaves it",
        "  game start call at 0x4A4F28: a CALL instruction: the console takes it",
        "other-image-base: a 32-bit Windows program, image base 0x10000000",
        "build probe at 0x6339D0: outside the program's image",
        "64-bit: a 64-bit Windows program (x64), image base 0x140000000",
        "build probe at 0x6339D0: not in the file's bytes",
    };
    for (const std::string& line : lines)
        EXPECT_TRUE(HasLine(text, line)) << "missing: " << line << "\n" << text;
}

TEST(CheckExe, AFileThatIsNotThereCannotBeRead) {
    pqsim::ExeCheck check = pqsim::CheckExe("/nonexistent/game.exe");
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.error, "cannot open the file");
}

// pqsim --check-exe: the verdict on standard output and the checker's status as the exit status.
TEST(CheckExe, PqsimExitStatus) {
    for (const testexe::Case& program : testexe::Cases()) {
        ProgramFile file(program);
        std::string out = file.Path() + ".out";
        const int status = pqtest::StatusOf(
            pqtest::PqsimCommand("--check-exe " + file.Path(), false) + " >" + out + " 2>&1");
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(out.c_str());
        EXPECT_EQ(status, program.status) << program.name;
        EXPECT_NE(text.find(program.expected), std::string::npos) << program.name << "\n" << text;
    }
}

} // namespace
