// Writes the executable checker's test programs (tests/support/test_executables.h) into a folder,
// with expected.tsv: name, exit status and verdict per line, for the Windows checkers under Wine.
#include "support/test_executables.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_executables FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    std::ofstream expected(folder + "/expected.tsv", std::ios::binary);
    for (const testexe::Case& program : testexe::Cases()) {
        std::ofstream(folder + "/" + program.name + ".exe", std::ios::binary)
            .write(reinterpret_cast<const char*>(program.file.data()),
                   static_cast<std::streamsize>(program.file.size()));
        expected << program.name << ".exe\t" << program.status << "\t" << program.expected << "\n";
    }
    return expected ? 0 : 1;
}
