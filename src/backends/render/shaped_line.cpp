#include "backends/render/shaped_line.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backends/render/bidi_runs.h"

namespace tw {

namespace {
constexpr const char* kDefaultScript = "Zzzz";  // SDL_ttf's HB_SCRIPT_UNKNOWN

// The run's direction and script on the shared font while it lives.
class RunShaping {
public:
    RunShaping(TTF_Font* font, const TextRun& run) : font_(font) {
        TTF_SetFontDirection(font_, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font_, run.script);
    }
    ~RunShaping() {
        TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font_, kDefaultScript);
    }
    RunShaping(const RunShaping&) = delete;
    RunShaping& operator=(const RunShaping&) = delete;

private:
    TTF_Font* font_;
};

// SDL_ttf reads C strings; a view need not end in NUL.
bool size(TTF_Font* font, std::string_view utf8, int& w, int& h) {
    w = h = 0;
    return TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h) == 0;
}

bool sizeRun(TTF_Font* font, std::string_view utf8, const TextRun& run, std::size_t end, int& w, int& h) {
    RunShaping shaping(font, run);
    return size(font, utf8.substr(run.begin, end - run.begin), w, h);
}
}  // namespace

bool measureLine(TTF_Font* font, std::string_view utf8, int& w, int& h, LineDirection direction) {
    w = h = 0;
    if (!font) return false;
    if (!hasRightToLeft(utf8)) return size(font, utf8, w, h);
    for (const TextRun& run : visualRuns(utf8, direction).runs) {
        int rw = 0, rh = 0;
        if (!sizeRun(font, utf8, run, run.end, rw, rh)) return false;
        w += rw;
        h = std::max(h, rh);
    }
    return true;
}

SDL_Surface* renderLine(TTF_Font* font, std::string_view utf8, SDL_Color ink, LineDirection direction) {
    if (!font) return nullptr;
    if (!hasRightToLeft(utf8)) return TTF_RenderUTF8_Blended(font, std::string(utf8).c_str(), ink);
    std::vector<SDL_Surface*> pieces;
    auto freePieces = [&pieces] {
        for (SDL_Surface* s : pieces) SDL_FreeSurface(s);
    };
    int w = 0, h = 0;
    for (const TextRun& run : visualRuns(utf8, direction).runs) {
        RunShaping shaping(font, run);
        const std::string_view text = utf8.substr(run.begin, run.end - run.begin);
        SDL_Surface* piece = TTF_RenderUTF8_Blended(font, std::string(text).c_str(), ink);
        if (!piece) {
            int rw = 0, rh = 0;
            if (size(font, text, rw, rh) && rw == 0) continue;  // marks alone: nothing to draw
            freePieces();
            return nullptr;
        }
        pieces.push_back(piece);
        w += piece->w;
        h = std::max(h, piece->h);
    }
    if (w == 0) {
        TTF_SetError("Text has zero width");
        return nullptr;
    }
    // One run (a name in one script) is its own surface.
    if (pieces.size() == 1) return pieces.front();
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (line) {
        // Pieces abut and are as tall as the font, so they are copied row by
        // row with no fill first (SDL's fill and blit cost more than the shaping).
        const Uint32 clear = SDL_MapRGBA(line->format, ink.r, ink.g, ink.b, 0);  // SDL_ttf's background
        int x = 0;
        for (SDL_Surface* piece : pieces) {
            const bool copyable = piece->format->format == SDL_PIXELFORMAT_ARGB8888;
            for (int y = 0; y < h; ++y) {
                auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(line->pixels) + y * line->pitch) + x;
                if (copyable && y < piece->h)
                    std::memcpy(to, static_cast<const Uint8*>(piece->pixels) + y * piece->pitch,
                                static_cast<std::size_t>(piece->w) * 4);
                else std::fill(to, to + piece->w, clear);
            }
            if (!copyable) {
                SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
                SDL_Rect at{x, 0, piece->w, piece->h};
                SDL_BlitSurface(piece, nullptr, line, &at);
            }
            x += piece->w;
        }
    }
    freePieces();
    return line;
}

int caretX(TTF_Font* font, std::string_view utf8, std::size_t byteOffset, LineDirection direction) {
    if (!font) return 0;
    byteOffset = std::min(byteOffset, utf8.size());
    // Inside a character: before it, as a cut character would measure as another.
    while (byteOffset > 0 && byteOffset < utf8.size() &&
           (static_cast<unsigned char>(utf8[byteOffset]) & 0xC0) == 0x80)
        --byteOffset;
    int w = 0, h = 0;
    if (!hasRightToLeft(utf8)) return size(font, utf8.substr(0, byteOffset), w, h) ? w : 0;
    const VisualLine line = visualRuns(utf8, direction);
    int x = 0;
    for (const TextRun& run : line.runs) {
        int rw = 0;
        if (!sizeRun(font, utf8, run, run.end, rw, h)) return 0;
        if (byteOffset > run.begin && byteOffset <= run.end) {
            int pw = 0;
            if (!sizeRun(font, utf8, run, byteOffset, pw, h)) return 0;
            pw = std::min(pw, rw);  // a mark's ink alone can reach past the run's
            return run.rtl ? x + rw - pw : x + pw;
        }
        x += rw;
    }
    return line.rtl ? x : 0;  // offset 0: where the paragraph starts
}

}  // namespace tw
