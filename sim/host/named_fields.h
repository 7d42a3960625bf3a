// Record fields that tests and pqsim's `set` reach by name: one table row per field, the name
// and the setter that writes it the host's way.
#pragma once

#include <string>

namespace sim {

struct NamedField {
    const char* name;
    void (*set)(double value);
};

// Sets the field of that name; false when the table has none.
template <size_t N>
bool SetNamedField(const NamedField (&fields)[N], const std::string& name, double value) {
    for (const NamedField& field : fields) {
        if (name == field.name) {
            field.set(value);
            return true;
        }
    }
    return false;
}

} // namespace sim
