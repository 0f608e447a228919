// Unicode text helpers shared by the name fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

// Upper-cases UTF-8 text one code point at a time (utf8proc's mapping, so
// "ß" becomes "ẞ"). Bytes that are not valid UTF-8 are kept as they are.
std::string toUpper(std::string_view utf8);

// Number of code points; an invalid byte counts as one.
std::size_t codePointCount(std::string_view utf8);

}  // namespace tw
