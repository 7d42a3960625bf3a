// An option of pqsim's command line as data (its name, the value it takes, its help line and the
// check of its value), what a command line gave, and the parser that reads it through the options.
// Which options there are is the runs' business (cli/runs.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pqsim {

struct Option {
    const char* name;    // "--build", "-e"
    const char* value;   // what it takes: "N" (the next argument), "[=FILTER]" (a value written
                         // after '=', or none), or "" (a flag)
    const char* meaning; // its line in --help
    // Whether the option takes that value; false with the message. Null: any value.
    bool (*check)(const std::string& value, std::string* error) = nullptr;
    std::vector<std::string> aliases = {}; // other spellings ("-h")
    // The ending of the file it takes (".pqs"), for a file given alone: the option was forgotten.
    const char* fileEnding = "";
};

// "--build N", "--trace[=FILTER]", "--json": the option as --help shows it.
std::string Written(const Option& option);

// What the command line gave: each option with its value ("" for a flag), in the order given.
class Given {
  public:
    void Add(const Option* option, const std::string& value);
    bool Has(const std::string& name) const;
    // The value given last; "" when the option was not given or takes none.
    std::string Text(const std::string& name) const;
    // Every value given, in order.
    std::vector<std::string> All(const std::string& name) const;
    const std::vector<std::pair<const Option*, std::string>>& Entries() const { return entries_; }

  private:
    std::vector<std::pair<const Option*, std::string>> entries_;
};

enum class Parsed {
    kRead,
    kUnknownOption, // the reason says what was probably meant and where the usage is
    kBadValue,      // a missing value, or one the option's check refuses
};

// Reads the command line through the known options; anything but kRead with the reason.
Parsed ParseCommandLine(int argc, const char* const* argv, const std::vector<const Option*>& known,
                        Given* given, std::string* error);

} // namespace pqsim
