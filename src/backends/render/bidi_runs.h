// A line of UTF-8 split the way a reader sees it: the Unicode bidi algorithm
// (FriBidi) resolves each character's direction, the paragraph's direction
// coming from the first strong character (left to right when there is none),
// as a name field's would; the line is then cut into runs of one direction and
// one script, listed left to right as they are drawn. Each run is a byte range
// of the input in logical order, to be shaped on its own in its direction.
// Invalid UTF-8 is taken a byte at a time as U+FFFD and never read past.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tw {

struct TextRun {
    std::size_t begin = 0, end = 0;  // bytes of the input, logical order
    bool rtl = false;
    // An ISO 15924 tag for the shaper: "Arab", "Hebr", ... or "Zzzz" (the
    // font's default, which is how text without right-to-left letters is shaped).
    const char* script = "Zzzz";
};

struct VisualLine {
    bool rtl = false;           // the paragraph's direction: where its logical end lies
    std::vector<TextRun> runs;  // left to right; empty for empty text
};

// True when the text holds a right-to-left letter (Hebrew, Arabic, Syriac,
// Thaana, NKo and the other right-to-left blocks, their presentation forms) or
// an explicit right-to-left mark (RLM, RLE, RLO, RLI). Text without one reads
// as the font draws it unaided. Cheap: only bytes from U+0590's lead up are decoded.
bool hasRightToLeft(std::string_view utf8);

// Where a paragraph's direction comes from: its first strong character (a
// name in a field), or left to right whatever it holds (a sentence of the
// app's own, which may quote a right-to-left name).
enum class LineDirection { FromText, LeftToRight };

VisualLine visualRuns(std::string_view utf8, LineDirection direction = LineDirection::FromText);

}  // namespace tw
