#pragma once
// A small JSON writer for the driver's answers: one object per line, keys in the order written.

#include <cmath>
#include <cstdio>
#include <string>

namespace tg::driver {

class Json {
public:
    Json& beginObject() { return sep().raw("{").push(); }
    Json& endObject() { return pop().raw("}"); }
    Json& beginArray() { return sep().raw("[").push(); }
    Json& endArray() { return pop().raw("]"); }
    Json& key(const char* k) {
        sep();
        quote(k);
        out_ += ':';
        afterKey_ = true;
        return *this;
    }
    Json& value(const std::string& s) {
        sep();
        quote(s);
        return *this;
    }
    Json& value(const char* s) { return value(std::string(s)); }
    Json& value(bool b) { return sep().raw(b ? "true" : "false"); }
    Json& value(int v) { return sep().raw(std::to_string(v)); }
    Json& value(long long v) { return sep().raw(std::to_string(v)); }
    Json& value(unsigned long long v) { return sep().raw(std::to_string(v)); }
    Json& value(double v) {
        if (!std::isfinite(v)) return sep().raw("null");
        // Rounded to 1/1000 so that answers stay short and stable.
        double r = std::round(v * 1000) / 1000;
        if (r == 0) r = 0; // no "-0"
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.10g", r);
        return sep().raw(buf);
    }
    Json& value(float v) { return value(static_cast<double>(v)); }
    Json& null() { return sep().raw("null"); }
    // Inserts already formed JSON.
    Json& rawValue(const std::string& json) { return sep().raw(json); }

    template <class T> Json& field(const char* k, const T& v) { return key(k).value(v); }

    const std::string& str() const { return out_; }

private:
    Json& raw(const std::string& s) {
        out_ += s;
        return *this;
    }
    Json& push() {
        first_ += '1';
        return *this;
    }
    Json& pop() {
        if (!first_.empty()) first_.pop_back();
        return *this;
    }
    Json& sep() {
        if (afterKey_) {
            afterKey_ = false;
            return *this;
        }
        if (!first_.empty()) {
            if (first_.back() == '1')
                first_.back() = '0';
            else
                out_ += ',';
        }
        return *this;
    }
    // Length of the well-formed UTF-8 sequence at s[i], or 0 (overlong forms, surrogates and bytes past
    // U+10FFFF are not well formed).
    static size_t utf8Length(const std::string& s, size_t i) {
        const auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
        const unsigned c = byte(i);
        const auto cont = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            const unsigned c1 = byte(i + 1);
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) return 0;
            return cont(i + 1) && cont(i + 2) ? 3 : 0;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            const unsigned c1 = byte(i + 1);
            if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) return 0;
            return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
        }
        return 0;
    }

    // Answers stay valid JSON whatever bytes they carry: a byte that is not part of well-formed UTF-8
    // becomes U+FFFD.
    void quote(const std::string& s) {
        out_ += '"';
        for (size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else if (c < 0x80) {
                    out_ += static_cast<char>(c);
                } else if (const size_t n = utf8Length(s, i)) {
                    out_.append(s, i, n);
                    i += n - 1;
                } else {
                    out_ += "\\ufffd";
                }
            }
        }
        out_ += '"';
    }

    std::string out_;
    std::string first_; // one char per open container: '1' while nothing is in it yet
    bool afterKey_ = false;
};

} // namespace tg::driver
