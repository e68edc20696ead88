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
    void quote(const std::string& s) {
        out_ += '"';
        for (unsigned char c : s) {
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else {
                    out_ += static_cast<char>(c);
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
