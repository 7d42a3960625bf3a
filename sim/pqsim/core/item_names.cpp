// Names for the host's weapon types and vehicle models from data/default.ide. A "cars" line starts
// with its model number; the "weap" lines come in the game's own order, which this table pairs
// with weapon types (the stand-in's copy, kept apart from the plug-in's so that they can disagree).
#include "pqsim/core/item_names.h"

#include "platform/platform.h"
#include "pqsim/core/text.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace pqsim {
namespace {

// The weapon type of each line of the "weap" section, in file order.
const int32_t kWeaponTypeOfLine[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 17, 18, 27,
    19, 20, 21, 26, 22, 23, 24, 25, 28, 29, 30, 31, 32, 33, 13, 36, 0,  33,
};
constexpr size_t kWeaponLines = sizeof kWeaponTypeOfLine / sizeof kWeaponTypeOfLine[0];

struct Names {
    std::map<int32_t, std::string> weapons, vehicles;
};

std::vector<std::string> Fields(std::string line) {
    for (char& c : line) {
        c = c == ',' || static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    }
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) {
        fields.push_back(field);
    }
    return fields;
}

void TakeLine(const std::vector<std::string>& fields, const std::string& section,
              size_t* weaponLine, Names* names) {
    if (fields.size() < 2) {
        return;
    }
    if (section == "cars") {
        names->vehicles.emplace(std::atoi(fields[0].c_str()), Upper(fields[1]));
    } else if (section == "weap" && *weaponLine < kWeaponLines) {
        names->weapons.emplace(kWeaponTypeOfLine[(*weaponLine)++], Upper(fields[1]));
    }
}

Names Read(const std::string& gameDir) {
    Names names;
    std::ifstream in(sim::platform::FsPath(gameDir + "/data/default.ide"), std::ios::binary);
    std::string section;
    size_t weaponLine = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields = Fields(line);
        if (fields.empty() || fields[0][0] == '#') {
            continue;
        }
        if (section.empty()) {
            section = fields[0];
        } else if (fields[0] == "end") {
            section.clear();
        } else {
            TakeLine(fields, section, &weaponLine, &names);
        }
    }
    return names;
}

const Names& NamesOf(const std::string& gameDir) {
    static std::map<std::string, Names> cache;
    auto found = cache.find(gameDir);
    if (found == cache.end()) {
        found = cache.emplace(gameDir, Read(gameDir)).first;
    }
    return found->second;
}

std::string Lookup(const std::map<int32_t, std::string>& names, int32_t number) {
    auto found = names.find(number);
    return found == names.end() ? std::string() : found->second;
}

} // namespace

int32_t WeaponTypeOfLine(size_t line) {
    return line < kWeaponLines ? kWeaponTypeOfLine[line] : -1;
}

std::string WeaponName(const std::string& gameDir, int32_t type) {
    return Lookup(NamesOf(gameDir).weapons, type);
}

std::string VehicleName(const std::string& gameDir, int32_t model) {
    return Lookup(NamesOf(gameDir).vehicles, model);
}

} // namespace pqsim
