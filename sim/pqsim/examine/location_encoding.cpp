// A saved-places file's encoding as the loader meets it: the loader reads bytes, so UTF-16 puts a
// NUL after every letter, a byte-order mark sticks to the first line, and a binary file gives
// lines of noise. Each is said once for the whole file, in words a Notepad user recognises.
#include "pqsim/examine/location_encoding.h"

#include "pqsim/core/text.h"
#include "pqsim/examine/location_numbers.h"

#include <algorithm>

namespace pqsim::locations {
namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16LittleMark[] = "\xFF\xFE";
const char kUtf16BigMark[] = "\xFE\xFF";

// How much of a file tells whether it is text, and how many control bytes text has at most
// there: tabs and line ends are text; a NUL or another control byte in one of eight is not.
constexpr size_t kLookedAt = 4096;
constexpr size_t kControlShare = 8;

bool ControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') ||
           byte == 0x7F;
}

} // namespace

FileText TextOf(const std::string& bytes) {
    if (bytes.empty())
        return FileText::kEmpty;
    if (StartsWith(bytes, kUtf16LittleMark) || StartsWith(bytes, kUtf16BigMark))
        return FileText::kUtf16;
    const size_t looked = std::min(bytes.size(), kLookedAt);
    const auto controls = static_cast<size_t>(
        std::count_if(bytes.begin(), bytes.begin() + static_cast<long>(looked), ControlByte));
    return controls * kControlShare > looked ? FileText::kNotText : FileText::kText;
}

void WarnAboutFile(FileText kind, const std::string& bytes, LocationCheck* check) {
    if (kind == FileText::kText)
        return;
    // The lines' own warnings are the noise of the encoding: one file-wide warning says it all.
    check->notes.erase(std::remove_if(check->notes.begin(), check->notes.end(),
                                      [](const LocationNote& note) { return note.warning; }),
                       check->notes.end());
    check->warnings = 0;
    if (kind == FileText::kEmpty) {
        Warn(check, 0, LocationWarning::kEmptyFile,
             "the file is empty: TP will know no place from it");
    } else if (kind == FileText::kUtf16) {
        Warn(check, 1, LocationWarning::kUtf16,
             std::string("the file is saved as UTF-16 ") +
                 (StartsWith(bytes, kUtf16LittleMark) ? "LE" : "BE") +
                 " (\"Unicode\"), two bytes a letter: the console reads one byte a letter, "
                 "so no line of it is \"coordinates\" and TP knows none of its places");
    } else {
        Warn(check, 1, LocationWarning::kNotText,
             "the file is not text (a program, a picture or other data?): it holds no places "
             "the console can read");
    }
}

bool WithoutMark(const std::string& firstLine, std::string* text) {
    const bool marked = StartsWith(firstLine, kUtf8Mark);
    *text = marked ? firstLine.substr(3) : firstLine;
    return marked;
}

} // namespace pqsim::locations
