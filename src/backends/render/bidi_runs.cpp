#include "backends/render/bidi_runs.h"

#include <fribidi.h>

#include <cstdint>

namespace tw {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// One code point from s at i (advancing i); a malformed sequence is one byte of U+FFFD.
char32_t decode(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const std::size_t extra = b0 >= 0xC2 && b0 < 0xE0   ? 1
                              : b0 >= 0xE0 && b0 < 0xF0 ? 2
                              : b0 >= 0xF0 && b0 < 0xF5 ? 3
                                                        : 0;
    char32_t cp = b0 & (0x3Fu >> extra);
    bool ok = extra > 0 && s.size() - i > extra;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        ok = (b & 0xC0) == 0x80;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

struct Block {
    char32_t first, last;
    const char* script;  // nullptr: right to left, a script the fonts lack anyway
};
constexpr Block kRightToLeftBlocks[] = {
    {0x0590, 0x05FF, "Hebr"},    {0x0600, 0x06FF, "Arab"},    {0x0700, 0x074F, "Syrc"},   {0x0750, 0x077F, "Arab"},
    {0x0780, 0x07BF, "Thaa"},    {0x07C0, 0x07FF, "Nkoo"},    {0x0800, 0x083F, "Samr"},   {0x0840, 0x085F, "Mand"},
    {0x0860, 0x086F, "Syrc"},    {0x0870, 0x08FF, "Arab"},    {0xFB1D, 0xFB4F, "Hebr"},   {0xFB50, 0xFDFF, "Arab"},
    {0xFE70, 0xFEFE, "Arab"},  // FEFF, the byte order mark, is no letter of it
    {0x10800, 0x10FFF, nullptr}, {0x1E800, 0x1EDFF, nullptr}, {0x1EE00, 0x1EEFF, "Arab"}, {0x1EF00, 0x1EFFF, nullptr},
};

const Block* rightToLeftBlock(char32_t cp) {
    if (cp < 0x0590) return nullptr;
    for (const Block& b : kRightToLeftBlocks)
        if (cp >= b.first && cp <= b.last) return &b;
    return nullptr;
}

bool isRightToLeftMark(char32_t cp) {
    return cp == 0x200F || cp == 0x202B || cp == 0x202E || cp == 0x2067;  // RLM, RLE, RLO, RLI
}

const char* scriptOf(char32_t cp) {
    const Block* b = rightToLeftBlock(cp);
    return b && b->script ? b->script : "Zzzz";
}

struct Decoded {
    std::vector<FriBidiChar> chars;
    std::vector<std::size_t> starts;  // byte offset of each code point, then the end
};

Decoded decodeAll(std::string_view s) {
    Decoded d;
    d.chars.reserve(s.size());
    d.starts.reserve(s.size() + 1);
    for (std::size_t i = 0; i < s.size();) {
        d.starts.push_back(i);
        d.chars.push_back(static_cast<FriBidiChar>(decode(s, i)));
    }
    d.starts.push_back(s.size());
    return d;
}

// Cuts the code points [a, b) of one direction where the script of a letter
// changes; marks, digits, spaces and punctuation stay with the letters before
// them (or after them, at the start). Appended left to right.
void appendByScript(const Decoded& d, const std::vector<FriBidiCharType>& types, int a, int b, bool rtl,
                    std::vector<TextRun>& out) {
    std::vector<TextRun> pieces;
    const char* current = nullptr;
    int pieceStart = a;
    for (int k = a; k < b; ++k) {
        if (!FRIBIDI_IS_LETTER(types[static_cast<std::size_t>(k)])) continue;
        const char* s = scriptOf(d.chars[static_cast<std::size_t>(k)]);
        if (!current) {
            current = s;
        } else if (std::string_view(s) != current) {
            pieces.push_back({d.starts[static_cast<std::size_t>(pieceStart)], d.starts[static_cast<std::size_t>(k)],
                              rtl, current});
            pieceStart = k;
            current = s;
        }
    }
    // Without a letter the run takes its block's script (Arabic-Indic digits).
    if (!current) current = scriptOf(d.chars[static_cast<std::size_t>(a)]);
    pieces.push_back(
        {d.starts[static_cast<std::size_t>(pieceStart)], d.starts[static_cast<std::size_t>(b)], rtl, current});
    if (rtl) out.insert(out.end(), pieces.rbegin(), pieces.rend());
    else out.insert(out.end(), pieces.begin(), pieces.end());
}
}  // namespace

bool hasRightToLeft(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        // Everything below U+0590 (and every continuation byte) is under this lead.
        if (static_cast<unsigned char>(utf8[i]) < 0xD6) {
            ++i;
            continue;
        }
        char32_t cp = decode(utf8, i);
        if (rightToLeftBlock(cp) || isRightToLeftMark(cp)) return true;
    }
    return false;
}

VisualLine visualRuns(std::string_view utf8, LineDirection direction) {
    VisualLine line;
    if (utf8.empty()) return line;
    const Decoded d = decodeAll(utf8);
    const auto n = static_cast<FriBidiStrIndex>(d.chars.size());
    std::vector<FriBidiCharType> types(d.chars.size());
    std::vector<FriBidiBracketType> brackets(d.chars.size());
    std::vector<FriBidiLevel> levels(d.chars.size());
    std::vector<FriBidiStrIndex> map(d.chars.size());
    fribidi_get_bidi_types(d.chars.data(), n, types.data());
    fribidi_get_bracket_types(d.chars.data(), n, types.data(), brackets.data());
    FriBidiParType base = direction == LineDirection::FromText ? FRIBIDI_PAR_ON : FRIBIDI_PAR_LTR;
    bool ok = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) != 0;
    for (FriBidiStrIndex k = 0; k < n; ++k) map[static_cast<std::size_t>(k)] = k;
    // No mark reordering: the shaper keeps marks on their letters itself.
    ok = ok && fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, map.data()) != 0;
    if (!ok) {  // out of memory: drawn as the font would unaided
        line.runs.push_back({0, utf8.size(), false, "Zzzz"});
        return line;
    }
    line.rtl = FRIBIDI_IS_RTL(base);
    // Runs of one level whose logical indices follow on, forwards when even, backwards when odd.
    for (FriBidiStrIndex v = 0; v < n;) {
        const FriBidiStrIndex first = map[static_cast<std::size_t>(v)];
        const FriBidiLevel level = levels[static_cast<std::size_t>(first)];
        const bool rtl = FRIBIDI_LEVEL_IS_RTL(level);
        const FriBidiStrIndex step = rtl ? -1 : 1;
        FriBidiStrIndex w = v + 1;
        while (w < n && levels[static_cast<std::size_t>(map[static_cast<std::size_t>(w)])] == level &&
               map[static_cast<std::size_t>(w)] == map[static_cast<std::size_t>(w - 1)] + step)
            ++w;
        const FriBidiStrIndex last = map[static_cast<std::size_t>(w - 1)];
        const int a = rtl ? last : first;
        const int b = (rtl ? first : last) + 1;
        appendByScript(d, types, a, b, rtl, line.runs);
        v = w;
    }
    return line;
}

}  // namespace tw
