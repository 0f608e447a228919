/*
 * Walks UTF-8 text from front to back, one code point or ill-formed piece at a time, with a quick
 * path for plain ASCII. toUpper and codePointCount decode through utf8proc and step over one byte
 * when it reports an error. cleanFieldText uses the local decoder sequenceAt instead, because it
 * needs the length of an ill-formed piece to replace it as a whole. Its overload for a string
 * handed over only scans, and falls back to the copying one at the first piece that must change.
 */
#include "engine/text.h"

#include <utf8proc.h>

namespace tw {

std::string toUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
    while (left > 0) {
        // Most names are ASCII: a table lookup's worth of work a letter, as a
        // long name is upper-cased whole at every edit.
        if (*p < 0x80) {
            out.push_back(static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - ('a' - 'A') : *p));
            ++p;
            --left;
            continue;
        }
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) {  // invalid sequence: keep the byte, move on
            out.push_back(static_cast<char>(*p));
            ++p;
            --left;
            continue;
        }
        // Four bytes hold any code point in UTF-8. The result can be longer than its source, as
        // with ß (2 bytes) and ẞ (3), so the reserve above is no upper bound.
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_toupper(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(m));
        p += n;
        left -= n;
    }
    return out;
}

std::size_t codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(utf8.size());
    while (left > 0) {
        if (*p < 0x80) {
            ++p;
            --left;
            ++count;
            continue;
        }
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        // An error comes back as zero or less; without a step of one byte the loop would stall or
        // run backwards.
        if (n <= 0) n = 1;
        p += n;
        left -= n;
        ++count;
    }
    return count;
}

}  // namespace tw

namespace tw {

namespace {

bool inRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// Length of the well-formed sequence at s (Unicode table 3-7), or the negated
// length of its maximal ill-formed prefix (at least 1).
int sequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    int length = 0;
    // Narrowed for some leads: after E0 and F0 it shuts out overlong forms, after ED the
    // surrogates, after F4 values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (inRange(lead, 0xC2, 0xDF)) length = 2;
    else if (lead == 0xE0) length = 3, lo = 0xA0;
    else if (lead == 0xED) length = 3, hi = 0x9F;
    else if (inRange(lead, 0xE1, 0xEF)) length = 3;
    else if (lead == 0xF0) length = 4, lo = 0x90;
    else if (lead == 0xF4) length = 4, hi = 0x8F;
    else if (inRange(lead, 0xF1, 0xF3)) length = 4;
    else return -1;
    // Keeps the lead's payload bits: 5, 4 or 3 for lengths 2, 3 and 4.
    cp = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        // The size test must come first, as b reads unchecked. E2 82 41 fails at k = 2 and gives
        // -2: the caller replaces two bytes with one U+FFFD and reads 41 afresh as "A".
        if (i + k >= s.size() || !inRange(b(k), k == 1 ? lo : 0x80, k == 1 ? hi : 0xBF)) return -k;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    return length;
}

}  // namespace

std::string cleanFieldText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        // A run of printable ASCII goes over as it is.
        std::size_t run = i;
        while (run < bytes.size() && bytes[run] >= 0x20 && bytes[run] < 0x7F) ++run;
        if (run > i) {
            out.append(bytes.substr(i, run - i));
            i = run;
            continue;
        }
        char32_t cp = 0;
        int n = sequenceAt(bytes, i, cp);
        if (n < 0) {
            out += "\xEF\xBF\xBD";
            i += static_cast<std::size_t>(-n);
            continue;
        }
        if (cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F)) out.append(bytes.substr(i, static_cast<std::size_t>(n)));
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::string cleanFieldText(std::string&& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int n = sequenceAt(bytes, i, cp);
        // The view selects the copying overload, which starts again from the first byte.
        if (n < 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return cleanFieldText(std::string_view(bytes));
        i += static_cast<std::size_t>(n);
    }
    return std::move(bytes);
}

}  // namespace tw
