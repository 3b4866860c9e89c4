#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// A readable name for one case of a parameterised test, from its parts joined with "_": GoogleTest takes
// only letters, digits and "_", so every other byte becomes "_" (one for a run, none at a part's end), and
// an empty part "Empty".
inline std::string testName(std::initializer_list<std::string> parts) {
    std::string name;
    for (const std::string& part : parts) {
        if (!name.empty())
            name += '_';
        if (part.empty()) {
            name += "Empty";
            continue;
        }
        bool gap = false;
        for (const char c : part) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (plain)
                name += c;
            else if (!gap)
                name += '_';
            gap = !plain;
        }
        if (gap && name.size() > 1)
            name.pop_back(); // "min." ends as "min"
    }
    return name;
}

// A number as a name takes it: "Minus5" for -5.
inline std::string testNumber(int64_t n) {
    return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}
