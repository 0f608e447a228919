// The app's sounds, made from notes in memory at start-up so no audio file
// ships with it. Mono 16-bit samples at the given rate.
#pragma once

#include <cstdint>
#include <vector>

namespace tw {

using Samples = std::vector<std::int16_t>;

// A short, dry button click (about 30 ms).
Samples synthClick(int rate);
// A short, clear beep for a clock's last seconds (about 90 ms).
Samples synthBeep(int rate);
// A soft two-note chime for the splash (about 1.6 s).
Samples synthChime(int rate);
// Four quiet bars of arpeggiated chords over a bass line. Note tails wrap
// around the end, so the buffer loops without a seam.
Samples synthMusicLoop(int rate);

}  // namespace tw
