// The floating-point conversions of <charconv> that emscripten 3.1.6's
// libc++ lacks, written on printf and strtod (see the charconv header
// beside this one). Plain C++, so the native tests compare it with the
// standard library's own.
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace tw_charconv {

template <class F>
inline F readBack(const char* s) {
    if constexpr (sizeof(F) == sizeof(float)) return std::strtof(s, nullptr);
    else return std::strtod(s, nullptr);
}

template <class F>
std::to_chars_result shortest(char* first, char* last, F v) {
    std::string out;
    if (std::signbit(v)) out += '-';
    const F a = std::fabs(v);
    if (std::isnan(v)) out = std::signbit(v) ? "-nan" : "nan";
    else if (std::isinf(v)) out += "inf";
    else if (a == 0) out += '0';
    else {
        // The fewest significant digits that read back to the value.
        char sci[64];
        for (int p = 0; p < 17; ++p) {
            std::snprintf(sci, sizeof sci, "%.*e", p, double(a));
            if (readBack<F>(sci) == a) break;
        }
        const char* e = std::strchr(sci, 'e');
        std::string digits;
        for (const char* c = sci; c < e; ++c)
            if (*c != '.') digits += *c;
        const int exp = std::atoi(e + 1);
        const int n = int(digits.size());
        std::string fixed;
        if (exp >= n - 1) {
            // A whole number: as long as the digits padded with zeros, and
            // nearer the value, so its exact digits (as the standard asks).
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", double(a));
            fixed = whole;
        } else if (exp >= 0)
            fixed = digits.substr(0, std::size_t(exp + 1)) + "." + digits.substr(std::size_t(exp + 1));
        else fixed = "0." + std::string(std::size_t(-exp - 1), '0') + digits;
        std::string scientific(static_cast<const char*>(sci), e);
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        scientific += tail;
        out += fixed.size() <= scientific.size() ? fixed : scientific;
    }
    if (out.size() > std::size_t(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

template <class F>
std::from_chars_result read(const char* first, const char* last, F& value) {
    std::string text(first, last);
    const char* s = text.c_str();
    std::size_t skip = s[0] == '-' ? 1 : 0;
    // No leading space or '+', and no hexadecimal in the general format.
    const char c = s[skip];
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N'))
        return {first, std::errc::invalid_argument};
    if (c == '0' && (s[skip + 1] == 'x' || s[skip + 1] == 'X')) {
        value = s[0] == '-' ? -F(0) : F(0);
        return {first + skip + 1, std::errc()};
    }
    char* end = nullptr;
    errno = 0;
    F v;
    if constexpr (sizeof(F) == sizeof(float)) v = std::strtof(s, &end);
    else v = std::strtod(s, &end);
    if (end == s) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - s);
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc()};
}

}  // namespace tw_charconv
