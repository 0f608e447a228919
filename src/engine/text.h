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

// What a text field may hold, whatever the text came from (typing, a paste, a
// script): valid UTF-8, each ill-formed sequence replaced by one U+FFFD (its
// maximal subpart, as Unicode recommends), control characters (U+0000-U+001F,
// U+007F-U+009F) dropped. Idempotent; no length limit.
std::string cleanFieldText(std::string_view bytes);
// The same for a text handed over: an already clean text (nearly every one)
// comes back in its own buffer, with no copy made.
std::string cleanFieldText(std::string&& bytes);

}  // namespace tw
