// PQCheck's answer about a PQConsole.dll: the SHA-256 it takes (the standard's own examples and
// the lengths where the padding takes another block), and the answer against the release's list
// beside PQCheck.exe for the released file, a copy with one byte changed, and a missing list.
#include "pqcheck/plugin_answer.h"
#include "pqcheck/sha256.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct SumCase {
    std::string bytes;
    const char* sum;
};

const SumCase kSums[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
};

std::string SumOf(const std::string& bytes) {
    pqcheck::Sha256 sum;
    sum.Add(bytes.data(), bytes.size());
    return sum.Hex();
}

// A download's folder: PQCheck.exe's place, the DLL and the list of sums beside it.
class Download {
  public:
    std::string Checker() const { return folder_.Path() + "/PQCheck.exe"; }
    std::string Put(const std::string& name, const std::string& bytes) const {
        return folder_.Write(name, bytes);
    }
    std::string Answer(const std::string& dll, int* status) const {
        std::string text;
        *status = pqcheck::PluginAnswer(dll, Checker(), "2.0.0", &text);
        return text;
    }

  private:
    pqtest::TempFolder folder_{"pqdownload"};
};

const std::string kDll = "MZ the released plug-in's bytes";

} // namespace

TEST(Sha256, GivesTheStandardsSums) {
    for (const SumCase& c : kSums) {
        EXPECT_EQ(SumOf(c.bytes), c.sum) << c.bytes.size() << " bytes";
        pqcheck::Sha256 byBytes; // the same bytes added one at a time
        for (char byte : c.bytes)
            byBytes.Add(&byte, 1);
        EXPECT_EQ(byBytes.Hex(), c.sum) << c.bytes.size() << " bytes, one at a time";
    }
}

TEST(Sha256, ReadsAFileLongerThanItsChunks) {
    pqtest::TempFile file(std::string(1000000, 'a'));
    std::string sum;
    ASSERT_TRUE(pqcheck::FileSha256(file.Path(), &sum));
    EXPECT_EQ(sum, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_FALSE(pqcheck::FileSha256(file.Path() + ".missing", &sum));
}

TEST(PluginAnswer, TellsTheReleasedFileFromAChangedOne) {
    Download download;
    const std::string dll = download.Put("PQConsole.dll", kDll);
    std::string changed = kDll;
    changed[5] ^= 0x01;
    const std::string other = download.Put("PQConsole-changed.dll", changed);
    // As the archive has it: Windows line ends, the other files' lines around it.
    download.Put("SHA256SUMS.txt", SumOf("x") + "  PQCheck.exe\r\n" + SumOf(kDll) +
                                       "  PQConsole.dll\r\n" + SumOf("y") + "  README.txt\r\n");
    int status = -1;
    std::string text = download.Answer(dll, &status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find(":\nThis is PQConsole.dll of Pocketquill 2.0.0, exactly as released: its "
                        "SHA-256 is the one in the release's list (SHA256SUMS.txt beside "
                        "PQCheck.exe).\nThe file: " +
                        std::to_string(kDll.size()) + " bytes, last changed "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nIts SHA-256: " + SumOf(kDll) + "\n"), std::string::npos) << text;

    text = download.Answer(other, &status);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("This is not the PQConsole.dll of Pocketquill 2.0.0: its SHA-256 is not "
                        "the one in the release's list"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Do not use it: download Pocketquill again"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIts SHA-256: " + SumOf(changed) +
                        "\nThe list's SHA-256: " + SumOf(kDll) + "\n"),
              std::string::npos)
        << text;
}

// A list as sha256sum writes it in binary mode, in capitals as Windows shows sums: the same.
TEST(PluginAnswer, ReadsTheListsOtherForms) {
    Download download;
    const std::string dll = download.Put("PQConsole.dll", kDll);
    std::string sum = SumOf(kDll);
    for (char& digit : sum)
        digit = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
    download.Put("SHA256SUMS.txt", sum + " *PQConsole.dll\n");
    int status = -1;
    const std::string text = download.Answer(dll, &status);
    EXPECT_EQ(status, 0) << text;
}

TEST(PluginAnswer, WithoutTheListOrTheFileSaysWhatIsMissing) {
    Download download;
    const std::string dll = download.Put("PQConsole.dll", kDll);
    int status = -1;
    std::string text = download.Answer(dll, &status);
    EXPECT_EQ(status, 2) << text;
    EXPECT_NE(text.find("against the release's list of sums, SHA256SUMS.txt, which must be beside "
                        "PQCheck.exe with a line for PQConsole.dll"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nIts SHA-256: " + SumOf(kDll) + "\n"), std::string::npos) << text;

    download.Put("SHA256SUMS.txt", SumOf("x") + "  PQCheck.exe\n"); // no line for the DLL
    text = download.Answer(dll, &status);
    EXPECT_EQ(status, 2) << text;
    EXPECT_NE(text.find("with a line for PQConsole.dll"), std::string::npos) << text;

    text = download.Answer(dll + ".missing", &status);
    EXPECT_EQ(status, 2) << text;
    EXPECT_NE(text.find("PQCheck cannot read this file: No such file or directory."),
              std::string::npos)
        << text;
}

TEST(PluginAnswer, AnswersForDllFilesByName) {
    for (const char* name : {"PQConsole.dll", "C:\\Games\\Game\\PQCONSOLE.DLL", "other.Dll"})
        EXPECT_TRUE(pqcheck::IsPluginFile(name)) << name;
    for (const char* name : {"PQConsole.dat", "game.exe", "dll", "PQConsole.dll.txt"})
        EXPECT_FALSE(pqcheck::IsPluginFile(name)) << name;
}
