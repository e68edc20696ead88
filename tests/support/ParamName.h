#pragma once
// Readable, stable names for the cases of a parameterised test: letters, digits and underscores only.

#include <cctype>
#include <string>

namespace tgtest {

inline std::string paramName(const std::string& text) {
    std::string name;
    for (char ch : text) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name.empty() ? "empty" : name;
}

// "-3" as "minus3", "0.5" as "0_5".
inline std::string numberName(double v) {
    std::string s = std::to_string(v);
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        const bool dot = s.back() == '.';
        s.pop_back();
        if (dot) break;
    }
    if (!s.empty() && s[0] == '-') s = "minus" + s.substr(1);
    return paramName(s);
}

} // namespace tgtest
