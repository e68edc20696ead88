#include "engine/core/StoreFormat.h"

#include <charconv>
#include <vector>

namespace eng::store {

namespace {

constexpr const char* kEndLine = "end";
constexpr size_t kNamedBadLines = 5;

bool isPlainKeyChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// Anything that could break a line apart (space, newline, tab, '%', bytes beyond ASCII) becomes %XX.
std::string escapeKey(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        if (isPlainKeyChar(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1; // lower case is never written, so it is not read either
}

bool unescapeKey(const std::string& text, std::string& key) {
    key.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size()) return false;
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            key += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (isPlainKeyChar(static_cast<unsigned char>(text[i]))) {
            key += text[i];
        } else {
            return false;
        }
    }
    return !key.empty();
}

bool parseValue(const std::string& type, const std::string& text, UserDefault::Value& value) {
    if (type == "bool") {
        if (text != "true" && text != "false") return false;
        value = (text == "true");
        return true;
    }
    if (type == "int") {
        int n = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, n);
        if (text.empty() || ec != std::errc() || ptr != end) return false;
        value = n;
        return true;
    }
    return false;
}

// One "<type> <key> <value>" line into `values`; false when it is bad or its key came before.
bool parseLine(const std::string& line, Values& values) {
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    std::string key;
    UserDefault::Value value;
    return b != std::string::npos && unescapeKey(line.substr(a + 1, b - a - 1), key) &&
           parseValue(line.substr(0, a), line.substr(b + 1), value) &&
           values.emplace(key, value).second; // a repeated key keeps its first value
}

// The file's lines without their ends; false when the last one is not ended.
bool splitLines(const std::string& text, std::vector<std::string>& lines) {
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return start == text.size();
}

} // namespace

std::string serialize(const Values& values) {
    std::string out = std::string(kHeaderLine) + "\n";
    for (const auto& [key, value] : values) {
        if (const bool* b = std::get_if<bool>(&value))
            out += "bool " + escapeKey(key) + (*b ? " true\n" : " false\n");
        else
            out += "int " + escapeKey(key) + " " + std::to_string(std::get<int>(value)) + "\n";
    }
    return out + kEndLine + "\n";
}

bool parse(const std::string& text, Values& values, std::string& why, std::string& badLines) {
    std::vector<std::string> lines;
    if (!splitLines(text, lines) || lines.size() < 2 || lines.back() != kEndLine) {
        why = "incomplete, no end line";
        return false;
    }
    if (lines.front() != kHeaderLine) {
        why = "first line is not \"" + std::string(kHeaderLine) + "\"";
        return false;
    }
    size_t bad = 0;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        // The log names the first few: a file of a million bad lines must not make a line of megabytes.
        if (!parseLine(lines[i], values) && ++bad <= kNamedBadLines)
            badLines += (badLines.empty() ? "" : ", ") + std::to_string(i + 1);
    }
    if (bad > kNamedBadLines) badLines += " and " + std::to_string(bad - kNamedBadLines) + " more";
    return true;
}

bool isOwnStore(const std::string& text) {
    const std::string header = kHeaderLine;
    return text.compare(0, header.size(), header) == 0 &&
           (text.compare(header.size(), 1, "\n") == 0 || text.compare(header.size(), 2, "\r\n") == 0);
}

} // namespace eng::store
