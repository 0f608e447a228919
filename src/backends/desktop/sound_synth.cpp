#include "backends/desktop/sound_synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace tw {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

double triangle(double phase) {  // phase in cycles
    double f = phase - std::floor(phase);
    return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}

struct Note {
    double start;   // seconds
    double length;  // seconds the note sounds, tail included
    double hz;
    double gain;
    double attack;       // seconds
    double decay;        // time constant of the exponential fall, seconds
    double triangleMix;  // 0 pure sine .. 1 pure triangle
};

// Adds a note into buf; with wrap set, samples past the end continue at the
// start, which is what makes a loop seamless. The sine is a rotating phasor
// and the decay a running product: a few multiplications a sample instead of
// sin() and exp(), which keeps start-up synthesis to a few milliseconds.
void addNote(std::vector<float>& buf, int rate, const Note& n, bool wrap) {
    const std::size_t size = buf.size();
    const auto first = static_cast<std::size_t>(n.start * rate);
    const auto count = static_cast<std::size_t>(n.length * rate);
    const double step = n.hz / rate;
    const double turnCos = std::cos(kTwoPi * step), turnSin = std::sin(kTwoPi * step);
    const double fall = std::exp(-1.0 / (n.decay * rate));
    const double attackSamples = std::max(1.0, n.attack * rate);
    const double fadeSamples = std::max(1.0, std::min(0.05, n.length / 4) * rate);  // no click at the cut
    double re = 1, im = 0, decay = 1, phase = 0.25;  // triangle phase a quarter ahead: it starts at 0 too
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = first + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        double env = std::min(1.0, double(i) / attackSamples) * decay;
        double left = double(count - i);
        if (left < fadeSamples) env *= left / fadeSamples;
        double wave = (1 - n.triangleMix) * im + n.triangleMix * triangle(phase);
        buf[at] += float(n.gain * env * wave);
        double nextRe = re * turnCos - im * turnSin;
        im = re * turnSin + im * turnCos;
        re = nextRe;
        decay *= fall;
        phase += step;
        if (phase >= 1) phase -= 1;
    }
}

Samples toPcm(const std::vector<float>& buf) {
    Samples out(buf.size());
    for (std::size_t i = 0; i < buf.size(); ++i)
        out[i] = std::int16_t(std::lround(std::clamp(buf[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace

Samples synthClick(int rate) {
    assert(rate > 0 && "synthClick: the sample rate must be positive");
    std::vector<float> buf(std::size_t(0.03 * rate), 0.0f);
    addNote(buf, rate, {0, 0.03, 1900, 0.45, 0.0008, 0.005, 0.0}, false);
    addNote(buf, rate, {0, 0.03, 3700, 0.15, 0.0005, 0.003, 0.0}, false);
    return toPcm(buf);
}

Samples synthBeep(int rate) {
    assert(rate > 0 && "synthBeep: the sample rate must be positive");
    std::vector<float> buf(std::size_t(0.09 * rate), 0.0f);
    addNote(buf, rate, {0, 0.09, 1320, 0.35, 0.003, 0.05, 0.0}, false);
    return toPcm(buf);
}

Samples synthChime(int rate) {
    assert(rate > 0 && "synthChime: the sample rate must be positive");
    std::vector<float> buf(std::size_t(1.6 * rate), 0.0f);
    // A bell: a fundamental and two quieter inharmonic partials, twice.
    for (auto [start, note] : {std::pair{0.0, 84}, std::pair{0.14, 91}}) {
        double hz = midiToHz(note);
        addNote(buf, rate, {start, 1.45, hz, 0.22, 0.004, 0.45, 0.0}, false);
        addNote(buf, rate, {start, 0.9, hz * 2.76, 0.06, 0.002, 0.18, 0.0}, false);
        addNote(buf, rate, {start, 0.5, hz * 5.4, 0.025, 0.001, 0.08, 0.0}, false);
    }
    return toPcm(buf);
}

Samples synthMusicLoop(int rate) {
    assert(rate > 0 && "synthMusicLoop: the sample rate must be positive");
    constexpr double kBeat = 60.0 / 92;  // seconds at 92 beats a minute
    constexpr int kBars = 4;
    // Cmaj7, Am7, Fmaj7, G: eight arpeggio notes a bar over the root.
    constexpr int kArpeggio[kBars][8] = {{60, 64, 67, 71, 72, 71, 67, 64},
                                         {57, 60, 64, 67, 69, 67, 64, 60},
                                         {53, 57, 60, 64, 65, 64, 60, 57},
                                         {55, 59, 62, 67, 71, 67, 62, 59}};
    constexpr int kBass[kBars] = {48, 45, 41, 43};
    const double bar = 4 * kBeat;
    std::vector<float> buf(std::size_t(kBars * bar * rate), 0.0f);
    for (int b = 0; b < kBars; ++b) {
        double barStart = b * bar;
        addNote(buf, rate, {barStart, bar * 1.1, midiToHz(kBass[b]), 0.11, 0.06, 2.0, 0.5}, true);
        for (int i = 0; i < 8; ++i) {
            double accent = (i % 4 == 0) ? 1.0 : 0.8;
            addNote(buf, rate,
                    {barStart + i * kBeat / 2, 0.9, midiToHz(kArpeggio[b][i]), 0.07 * accent, 0.012, 0.35, 0.3},
                    true);
        }
    }
    return toPcm(buf);
}

}  // namespace tw
