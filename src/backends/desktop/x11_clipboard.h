// The clipboard's text for a paste into the window. On X11 the CLIPBOARD
// selection is read here, as UTF-8, over a connection of our own: SDL 2.26
// gives "" for an INCR transfer, which owners use for large text (xclip from
// 1 MiB), and SDL's event pump would take the transfer's events from us.
// Elsewhere, or when the X server cannot be reached, SDL's clipboard is asked.
//
// Blocks the caller while the owner hands the text over. An owner silent for
// 2 s, or a transfer still going after 10 s, gives "" and a line on stderr.
// Text over `limit` bytes is cut at the last whole code point within it, also
// with a line on stderr. No clipboard owner, or no text on offer: "".
#pragma once

#include <cstddef>
#include <string>

struct SDL_Window;

namespace tw {

inline constexpr std::size_t kClipboardLimit = std::size_t{16} << 20;

std::string clipboardText(SDL_Window* window, std::size_t limit = kClipboardLimit);

}  // namespace tw
