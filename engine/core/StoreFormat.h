#pragma once
// The store's file format (see UserDefault.h): writing values as text and reading them back.

#include <map>
#include <string>

#include "engine/core/UserDefault.h"

namespace eng::store {

using Values = std::map<std::string, UserDefault::Value>;

// The first line of every store file.
inline constexpr const char* kHeaderLine = "tengames-store 1";

// The whole file for `values`, keys sorted.
std::string serialize(const Values& values);

// Accepts the shape serialize() writes (CRLF line ends too). A file without its header or its end line is
// broken as a whole (false, `why` says what is wrong); in an otherwise valid file a bad or repeated line is
// skipped and named in `badLines` (the first few, then how many more), and the good lines are read.
bool parse(const std::string& text, Values& values, std::string& why, std::string& badLines);

// The store's own file begins with its first line; no other file is ever replaced or moved.
bool isOwnStore(const std::string& text);

} // namespace eng::store
