/*
 * Turns the argument list into an AppOptions in one pass from left to right, and holds the help
 * text. Flags set a bool; options with values fetch them through a small helper that also moves
 * the loop forward. Numbers go through strict digit parsers, while paths, game references and time
 * controls are stored as typed for later code to judge. The first bad argument stops the pass with
 * a message, and out then keeps whatever was set before it, so callers must not use it after
 * false.
 */
#include "app/options.h"

#include <string_view>

namespace tw {

namespace {

// A side of --size: digits only, read in full before it is narrowed to int.
bool parseSide(std::string_view text, int& out) {
    // Five digits stay at or below 99999, so the sum below cannot overflow an int. Leading zeros
    // count towards the limit: 00540 reads as 540, 000540 is refused.
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Both limits are themselves allowed. out is written only after this test, so a refused side
    // leaves it alone.
    if (value < 240 || value > 8192) return false;
    out = value;
    return true;
}

// A whole number of at most 18 digits, read in full.
bool parseCount(std::string_view text, unsigned long long& out) {
    // The largest 18-digit number is below 2^64, so the loop needs no overflow test. Unlike
    // parseSide, a failure on a later character leaves a partial number in out.
    if (text.empty() || text.size() > 18) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + unsigned(c - '0');
    }
    return true;
}

// Splits at the first x: 540x960 gives 540 and 960. A second x lands in the height and fails there
// as a non-digit. w may already be set when the height is refused, which is why parseOptions
// passes in locals.
bool parseSize(std::string_view text, int& w, int& h) {
    std::size_t x = text.find('x');
    return x != std::string_view::npos && parseSide(text.substr(0, x), w) && parseSide(text.substr(x + 1), h);
}

}  // namespace

// The defaults quoted here are plain text, so a change to the ones in AppOptions, such as 540x960,
// has to be repeated by hand.
const char* usageText() {
    return "Usage: tockwise [OPTION]...\n"
           "A two-player chess clock.\n"
           "\n"
           "  --prefs PATH               keep preferences in PATH (default: $TOCKWISE_PREFS or\n"
           "                             $XDG_DATA_HOME/tockwise/preferences.db)\n"
           "  --offline                  behave as if there were no network\n"
           "  --fullscreen               open full screen (F11 toggles it)\n"
           "  --size WxH                 window size in pixels (default 540x960)\n"
           "  --script FILE              run a scenario file in the window, in real time;\n"
           "                             taps are pointer events at the button's centre\n"
           "  --monkey SEED EVENTS       random user actions in the window, each made from\n"
           "                             what it shows (a test run; prints what it went through)\n"
           "  --screenshot-on-exit FILE  save the last drawn frame as PNG when the app ends\n"
           "  --stats                    print frame, wakeup and draw figures at exit\n"
           "  --control TEXT             open a tournament game with this time control at once\n"
           "                             (e.g. 180+2, 40/5400+30:1800+30, 5400d5, *60, 3600j5x30);\n"
           "                             it replaces the saved control and clears time odds\n"
           "  --games PATH               keep the game record in PATH (default:\n"
           "                             $XDG_DATA_HOME/tockwise/games.db)\n"
           "  --list-games               print the recorded games, one a line\n"
           "  --export-csv N             print game N (an id or 'last') as CSV, a row per press\n"
           "  --merge-clock N GAME.pgn   print GAME.pgn with game N's clock times as [%clk]\n"
           "                             and [%emt] comments (--force: even if the move\n"
           "                             counts differ)\n"
           "  --help                     show this text\n"
           "  --version                  show the version\n";
}

// A repeated option overwrites its earlier value, so the last one wins. --help and --version only
// set a flag: a bad argument after them still makes the whole line fail.
bool parseOptions(int argc, char** argv, AppOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value of option a. It holds i by reference, so ++i makes
        // the loop skip the value, and two calls in a row read two arguments.
        auto value = [&](std::string& into) {
            // An empty value is refused like a missing one, since an empty string in AppOptions
            // stands for an option not given.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--offline") {
            out.offline = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--test-screen") {
            out.testScreen = true;
        } else if (a == "--force") {
            out.force = true;
        } else if (a == "--list-games") {
            out.listGames = true;
        } else if (a == "--control") {
            std::string text;
            if (!value(text)) return false;
            out.control = text;
        } else if (a == "--games") {
            if (!value(out.gamesPath)) return false;
        } else if (a == "--export-csv") {
            if (!value(out.exportCsv)) return false;
        } else if (a == "--merge-clock") {
            // The || runs the calls left to right, so in --merge-clock 12 a.pgn the game is 12 and
            // the file a.pgn; the second is not tried if the first fails.
            if (!value(out.mergeClockGame) || !value(out.mergeClockPgn)) return false;
        } else if (a == "--prefs") {
            if (!value(out.prefsPath)) return false;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--monkey") {
            std::string seed, events;
            if (!value(seed) || !value(events)) return false;
            if (!parseCount(seed, out.monkeySeed) || !parseCount(events, out.monkeyEvents)) {
                error = "--monkey wants SEED and EVENTS as whole numbers, not " + seed + " " + events;
                return false;
            }
            // A flag of its own, since a count of 0 events is accepted and could not be told from
            // no --monkey at all.
            out.monkey = true;
        } else if (a == "--screenshot-on-exit") {
            if (!value(out.screenshotOnExit)) return false;
        } else if (a == "--size") {
            std::string s;
            if (!value(s)) return false;
            int w = 0, h = 0;
            if (!parseSize(s, w, h)) {
                error = "--size wants WxH between 240 and 8192, not " + s;
                return false;
            }
            // Width and height are stored together, only once both have passed.
            out.width = w;
            out.height = h;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace tw
