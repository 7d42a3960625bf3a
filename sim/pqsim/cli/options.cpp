// Reading a command line through option rows: each argument is looked up once, by its name, one of
// its other spellings, or (for an option whose value follows an '=') the part before the '='.
#include "pqsim/cli/options.h"

#include <algorithm>

namespace pqsim {
namespace {

bool ValueAfterEquals(const Option& option) {
    return option.value[0] == '[';
}

// The option an argument names, and whether its value is written after an '=' in it.
const Option* Find(const std::string& argument, const std::vector<const Option*>& known,
                   bool* afterEquals) {
    const std::string beforeEquals = argument.substr(0, argument.find('='));
    for (const Option* option : known) {
        const std::vector<std::string>& aliases = option->aliases;
        if (argument == option->name ||
            std::find(aliases.begin(), aliases.end(), argument) != aliases.end()) {
            *afterEquals = false;
            return option;
        }
        if (ValueAfterEquals(*option) && beforeEquals != argument && beforeEquals == option->name) {
            *afterEquals = true;
            return option;
        }
    }
    return nullptr;
}

} // namespace

std::string Written(const Option& option) {
    std::string value = option.value;
    return option.name + (value.empty() || ValueAfterEquals(option) ? value : " " + value);
}

void Given::Add(const Option* option, const std::string& value) {
    entries_.emplace_back(option, value);
}

bool Given::Has(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&name](const auto& entry) { return entry.first->name == name; });
}

std::string Given::Text(const std::string& name) const {
    std::vector<std::string> values = All(name);
    return values.empty() ? "" : values.back();
}

std::vector<std::string> Given::All(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [option, value] : entries_) {
        if (option->name == name) {
            values.push_back(value);
        }
    }
    return values;
}

bool ParseCommandLine(int argc, const char* const* argv, const std::vector<const Option*>& known,
                      Given* given, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        bool afterEquals = false;
        const Option* option = Find(argument, known, &afterEquals);
        if (option == nullptr) {
            *error = "unknown option '" + argument + "'";
            return false;
        }
        const bool nextIsValue = *option->value != 0 && !ValueAfterEquals(*option);
        if (nextIsValue && i + 1 >= argc) {
            *error = argument + " needs a value";
            return false;
        }
        std::string value = afterEquals   ? argument.substr(argument.find('=') + 1)
                            : nextIsValue ? argv[++i]
                                          : "";
        if ((afterEquals || nextIsValue) && option->check && !option->check(value, error)) {
            return false;
        }
        given->Add(option, value);
    }
    return true;
}

} // namespace pqsim
