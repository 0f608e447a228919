/*
 * Runs the one record command on the command line and returns the process's exit status.
 * runRecordCommand checks the combination of options and the game reference first, then opens the
 * games file for reading and passes a store pointer to the listing, the CSV export or the PGN
 * merge. That pointer is null when no games file exists, and listGames and loadGame each handle
 * it. Results are built whole in memory and written to stdout in one go at the end, so a command
 * that fails earlier prints nothing there.
 */
#include "app/record_commands.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "backends/sqlite/game_store.h"
#include "engine/file_read.h"
#include "record/csv.h"
#include "record/pgn_merge.h"

namespace tw {

namespace {

constexpr int kOk = 0;
constexpr int kNotFound = 1;
constexpr int kBadArguments = 2;
constexpr int kCountMismatch = 3;

bool isGameRef(const std::string& ref) {
    if (ref == "last") return true;
    // Eighteen digits fit a signed 64-bit id with room to spare. This looks only at the form;
    // whether the game exists is settled in loadGame.
    if (ref.empty() || ref.size() > 18) return false;
    for (char c : ref)
        if (c < '0' || c > '9') return false;
    return true;
}

// One game a line: tab-separated, with the line breaks and tabs of names made spaces.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

// stdout is buffered, so a full disk or closed pipe may show only at the flush; without it a
// cut-off output could pass as success.
bool writeOut(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

// Turns the result of writeOut into the exit status. A failed write shares status 1 with a game
// that was not found.
int finish(bool written) {
    if (written) return kOk;
    std::fprintf(stderr, "tockwise: could not write to stdout\n");
    return kNotFound;
}

// No games file counts as an empty record: nothing is printed and the status is 0.
int listGames(GameStore* store) {
    std::string out;
    if (store)
        for (const record::Game& game : store->list()) {
            // Control and player names go through oneLine, because a tab or line break in them
            // would shift the columns or split the row.
            out += std::to_string(game.id) + "\t" + record::formatUtc(game.startedUnixMs) + "\t" + game.type + "\t" +
                   oneLine(game.control) + "\t" + oneLine(game.white) + "\t" + oneLine(game.black) + "\t" +
                   game.result + "\t" + game.reason + "\t" + std::to_string(game.pressCount) + "\n";
        }
    return finish(writeOut(out));
}

// A null store, a reference that find cannot resolve and a game that does not load all end in the
// same empty result. The message is printed here, so callers just return their status.
std::optional<record::Game> loadGame(GameStore* store, const std::string& ref, const std::string& path) {
    std::optional<record::Game> game;
    if (store)
        if (std::optional<std::int64_t> id = store->find(ref)) game = store->load(*id);
    if (!game) {
        if (ref == "last") std::fprintf(stderr, "tockwise: no games recorded in %s\n", path.c_str());
        else std::fprintf(stderr, "tockwise: no game %s in %s\n", ref.c_str(), path.c_str());
    }
    return game;
}

int mergeClock(GameStore* store, const AppOptions& options, const std::string& path) {
    std::string pgn, why;
    // The PGN is read before the game is looked up, so when both are bad only the PGN is reported.
    if (!readRegularFile(options.mergeClockPgn, pgn, why)) {
        std::fprintf(stderr, "tockwise: cannot read %s: %s\n", options.mergeClockPgn.c_str(), why.c_str());
        return kNotFound;
    }
    std::optional<record::Game> game = loadGame(store, options.mergeClockGame, path);
    if (!game) return kNotFound;
    record::PgnMerge merged = record::mergeClockIntoPgn(pgn, *game, options.force);
    if (merged.status == record::PgnMerge::Status::Unreadable) {
        std::fprintf(stderr, "tockwise: %s: cannot read its first game: %s\n", options.mergeClockPgn.c_str(),
                     merged.error.c_str());
        return kNotFound;
    }
    // Warnings go to stderr, which keeps stdout pure PGN for redirecting into a file.
    for (const std::string& warning : merged.warnings)
        std::fprintf(stderr, "tockwise: %s: %s\n", options.mergeClockPgn.c_str(), warning.c_str());
    // The totals can agree while the sides do not: 21 + 19 moves in the file against 20 + 20
    // presses both make 40. A difference of totals would read as 0 here, so merged.error gives the
    // detail instead.
    if (merged.status == record::PgnMerge::Status::CountMismatch && merged.fileMoves == merged.recordedPresses) {
        std::fprintf(
            stderr, "tockwise: %s: the sides' moves differ from game %lld's: %s; %s\n", options.mergeClockPgn.c_str(),
            static_cast<long long>(game->id), merged.error.c_str(),
            options.force ? "merged the moves both have (--force)" : "nothing written (--force merges anyway)");
        if (!options.force) return kCountMismatch;
    } else if (merged.status == record::PgnMerge::Status::CountMismatch) {
        // The sign picks the side named and the size is printed without it: 42 moves against 40
        // presses gives "2 more in the file", 38 against 40 "2 more in the record".
        int difference = merged.fileMoves - merged.recordedPresses;
        std::fprintf(
            stderr, "tockwise: %s has %d moves but game %lld recorded %d press%s: %d more in the %s; %s\n",
            options.mergeClockPgn.c_str(), merged.fileMoves, static_cast<long long>(game->id), merged.recordedPresses,
            merged.recordedPresses == 1 ? "" : "es", difference > 0 ? difference : -difference,
            difference > 0 ? "file" : "record",
            options.force ? "merged the moves both have (--force)" : "nothing written (--force merges anyway)");
        // Leaves before anything reaches stdout. With --force the message above still appears,
        // then the merged text is written and the status is 0.
        if (!options.force) return kCountMismatch;
    }
    return finish(writeOut(merged.text));
}

}  // namespace

// A non-empty string marks an option as given, which holds because parseOptions refuses empty
// values.
bool isRecordCommand(const AppOptions& options) {
    return options.listGames || !options.exportCsv.empty() || !options.mergeClockGame.empty();
}

int runRecordCommand(const AppOptions& options) {
    // Each bool counts as 0 or 1, so the sum is the number of different commands given; none and
    // several are both refused.
    int commands = int(options.listGames) + int(!options.exportCsv.empty()) + int(!options.mergeClockGame.empty());
    if (commands != 1) {
        std::fprintf(stderr, "tockwise: give one of --list-games, --export-csv and --merge-clock\n");
        return kBadArguments;
    }
    if (options.force && options.mergeClockGame.empty()) {
        std::fprintf(stderr, "tockwise: --force goes with --merge-clock\n");
        return kBadArguments;
    }
    // A listing names no game, so it takes "last", which passes the check below. Mixing a
    // temporary with the members makes the result a copy, kept alive by the const reference.
    const std::string& ref = options.listGames            ? std::string("last")
                             : !options.exportCsv.empty() ? options.exportCsv
                                                          : options.mergeClockGame;
    if (!isGameRef(ref)) {
        std::fprintf(stderr, "tockwise: '%s' is not a game id or 'last'\n", ref.c_str());
        return kBadArguments;
    }

    const std::string path = options.gamesPath.empty() ? defaultGamesPath() : options.gamesPath;
    // Reading the record never creates, renames or writes it; a file that is
    // not a games file is refused.
    std::optional<GameStore> store;
    // With no file the store stays empty: a listing then succeeds with no rows, and the other
    // commands report that there is no such game.
    if (::access(path.c_str(), F_OK) == 0) {
        store.emplace(path, GameStore::Access::Read);
        if (!store->refusal().empty()) return kNotFound;  // the store has said why
    }
    // Points into the local optional, so it is good only until this function returns.
    GameStore* games = store ? &*store : nullptr;
    if (options.listGames) return listGames(games);
    if (!options.exportCsv.empty()) {
        std::optional<record::Game> game = loadGame(games, options.exportCsv, path);
        if (!game) return kNotFound;
        return finish(writeOut(record::gameToCsv(*game)));
    }
    return mergeClock(games, options, path);
}

}  // namespace tw
