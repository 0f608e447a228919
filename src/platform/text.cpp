/*
 * Walks UTF-8 text with utf8proc, one code point per step, and gets past invalid input one byte at
 * a time, so both loops always end.
 */
#include "platform/text.h"

#include <utf8proc.h>

namespace tw {

std::string toUpper(std::string_view utf8) {
    std::string out;
    // Only a starting size: a mapping can change the length, as "ı" (two bytes) becomes "I" (one).
    out.reserve(utf8.size());
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        // Passing the bytes left keeps a sequence cut off at the end from being read past it.
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) {  // invalid sequence: keep the byte, move on
            out.push_back(static_cast<char>(*p));
            ++p;
            --left;
            continue;
        }
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_toupper(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(m));
        p += n;
        left -= n;
    }
    return out;
}

// Counts code points, not visible letters: "e" followed by a combining accent is 2.
std::size_t codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) n = 1;
        p += n;
        left -= n;
        ++count;
    }
    return count;
}

}  // namespace tw
