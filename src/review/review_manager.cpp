/*
 * Loads one recorded game when the screen is enabled, keeps it in game_ and derives the side
 * figures, the chart and the table of moves from it. onEnable has to set game_, gameId, moves and
 * page before showPage, which fills the rows from them; the page buttons only change page and call
 * showPage again. Export writes the same kept game, not a newly loaded one. A gameId of 0 stands
 * for no game and turns export off.
 */
#include "review/review_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/ended_game.h"
#include "game/prefs_keys.h"
#include "game/referenced_objects.h"
#include "record/csv.h"
#include "record/figures.h"
#include "record/game_history.h"
#include "review/review_text.h"
#include "review/time_chart.h"

namespace tw {

using refs::setText;

void ReviewManager::describe(Inspector& ins) {
    ins.ref("titleLabel", titleLabel);
    ins.ref("infoLabel", infoLabel);
    ins.ref("whiteLabel", whiteLabel);
    ins.ref("blackLabel", blackLabel);
    ins.ref("chart", chart);
    ins.ref("scaleLabel", scaleLabel);
    static const char* const kColumns[5] = {"move", "whiteUsed", "whiteClock", "blackUsed", "blackClock"};
    static const char* const kHeads[5] = {"headMove", "headWhiteUsed", "headWhiteClock", "headBlackUsed",
                                          "headBlackClock"};
    for (int c = 0; c < 5; ++c) ins.ref(kHeads[c], header[c]);
    // Names combine column and row, so "whiteClock1" is rows[0][2]. The order of kColumns must
    // match the cell order that showPage writes.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 5; ++c) ins.ref(std::string(kColumns[c]) + std::to_string(r + 1), rows[r][c]);
    ins.ref("pageLabel", pageLabel);
    ins.ref("exportLabel", exportLabel);
    ins.ref("notesLabel", notesLabel);
    ins.ref("btnClickSound", btnClickSound);
    ins.field("gameId", gameId);
    ins.field("moves", moves);
    ins.field("page", page);
    ins.field("pages", pages);
    ins.field("bars", bars);
    ins.field("stageMarks", stageMarks);
    ins.field("exportPath", exportPath);
    ins.handler("OnNextPageClick", [this] { OnNextPageClick(); });
    ins.handler("OnPreviousPageClick", [this] { OnPreviousPageClick(); });
    ins.handler("OnExportCsvClick", [this] { OnExportCsvClick(); });
    ins.handler("OnBackClick", [this] { OnBackClick(); });
}

namespace {

std::string sideFigures(const std::string& name, const char* colour, const record::SideFigures& f) {
    std::string text = name + " (" + colour + "): " + std::to_string(f.moves) + (f.moves == 1 ? " move" : " moves") +
                       ", total " + review::formatThink(f.totalMs) + ", average " + review::formatThink(f.averageMs);
    // Without moves there is no longest ply to name, so that part is left out; total and average
    // are still written.
    if (f.moves > 0)
        text += ", longest " + review::formatThink(f.longestMs) + " (move " +
                std::to_string(record::moveOfPly(f.longestPly)) + ")";
    return text;
}

}  // namespace

void ReviewManager::onEnable() {
    GameHistory* history = services().history;
    std::int64_t id = services().prefs->getInt(keys::reviewGame);
    std::optional<record::Game> loaded;
    if (history) {
        // A preference that is 0 or names a game that cannot be loaded falls through to the newest
        // game. If that gives nothing either, the empty state below is shown.
        if (id > 0) loaded = history->load(id);
        if (!loaded) loaded = history->load(history->lastId());
    }
    exportPath.clear();
    setText(exportLabel, "");
    if (!loaded) {
        // Drops any game kept from an earlier visit. With gameId 0 export returns at once, and
        // with moves 0 showPage blanks every row and the page label.
        game_ = record::Game{};
        gameId = 0;
        moves = 0;
        setText(titleLabel, "No game recorded yet");
        for (Object* o : {infoLabel, whiteLabel, blackLabel, scaleLabel, notesLabel}) setText(o, "");
        for (Object* o : header) setText(o, "");
        if (chart) chart->chart = Chart{};
        page = pages = 1;
        bars = stageMarks = 0;
        showPage();
        return;
    }
    // loaded is moved from here, so everything below must read game_.
    game_ = std::move(*loaded);
    gameId = static_cast<int>(game_.id);
    const record::Figures figures = record::computeFigures(game_);
    // The highest move number on either side, not a count of presses: if White's last move is 5
    // and Black's is 4, moves is 5 and the last row has only White's half.
    moves = 0;
    for (const auto& series : figures.series)
        for (const record::SeriesPoint& p : series) moves = std::max(moves, p.move);
    setText(titleLabel, review::gameTitle(game_));
    setText(infoLabel, review::gameDetail(game_));
    setText(notesLabel, review::entryNotes(game_));
    setText(whiteLabel, sideFigures(game_.white, "White", figures.sides[0]));
    setText(blackLabel, sideFigures(game_.black, "Black", figures.sides[1]));
    const review::TimeChartScale scale = review::timeChartScale(figures);
    setText(scaleLabel, "Bars: time per move, top " + review::formatThink(scale.usedMs) + "   Lines: clock, top " +
                            review::formatThink(scale.clockMs) + "   Marks: a new stage");
    const std::array<std::string, 5> heads{"Move", game_.white, "clock", game_.black, "clock"};
    for (int c = 0; c < 5; ++c) setText(header[c], heads[c]);
    // The colours are passed by position, so their order has to follow the fields of
    // TimeChartColors.
    if (chart)
        chart->chart =
            review::buildTimeChart(figures, record::stageBoundaries(game_.control, moves),
                                   {whiteBar, blackBar, whiteClock, blackClock, stageMark, chartBackground, axis});
    // Both counts are read back from the chart just built, and are 0 when no chart object is
    // wired.
    bars = chart ? int(chart->chart->bars.size()) : 0;
    stageMarks = chart ? int(chart->chart->marks.size()) : 0;
    page = 1;
    // Rounds up, so 41 moves on 10 rows give (41 + 9) / 10 = 5 pages; a game without moves still
    // has one.
    pages = std::max(1, (moves + kRows - 1) / kRows);
    showPage();
}

// Writes every cell of every row, blank ones too, so a short last page leaves nothing behind from
// the page before. Each row searches all the presses for its move number, so the result does not
// depend on White's and Black's presses alternating.
void ReviewManager::showPage() {
    // The presses of each move on this page, by side.
    for (int r = 0; r < kRows; ++r) {
        // On page 2 the first row gives (2 - 1) * 10 + 0 + 1 = 11.
        const int move = (page - 1) * kRows + r + 1;
        std::array<std::string, 5> cells;
        if (move <= moves) {
            cells[0] = std::to_string(move);
            for (const record::Press& p : game_.presses) {
                // Corrections and the flag's entry are in the same list but are not finished
                // moves; entryNotes reports them instead.
                if (p.kind != record::EntryKind::Move || record::moveOfPly(p.ply) != move ||
                    (p.side != 1 && p.side != 2))
                    continue;
                // White's think and clock go in cells 1 and 2, Black's in 3 and 4. A side that has
                // not made this move keeps empty cells.
                const int c = p.side == 1 ? 1 : 3;
                cells[c] = review::formatThink(p.usedMs);
                cells[c + 1] = review::formatThink(p.clockMs);
            }
        }
        for (int c = 0; c < 5; ++c) setText(rows[r][c], cells[c]);
    }
    // A loaded game without moves says so, while with no game the title already tells it and the
    // label stays empty. The upper bound is capped at moves, so page 5 of 41 moves reads 41 to 41,
    // not 41 to 50.
    if (moves == 0) setText(pageLabel, gameId ? "No moves" : "");
    else
        setText(pageLabel, "Moves " + std::to_string((page - 1) * kRows + 1) + "\u2013" +
                               std::to_string(std::min(moves, page * kRows)) + " of " + std::to_string(moves));
}

void ReviewManager::OnNextPageClick() {
    refs::playClick(*this, btnClickSound);
    if (page >= pages) return;
    ++page;
    showPage();
}

void ReviewManager::OnPreviousPageClick() {
    refs::playClick(*this, btnClickSound);
    if (page <= 1) return;
    --page;
    showPage();
}

// Each press of the button makes a new file, as names in use are passed over. exportPath is set
// only when a file was written; the browser's hand-over and a failure both clear it.
void ReviewManager::OnExportCsvClick() {
    refs::playClick(*this, btnClickSound);
    if (!gameId) return;
    const std::string dir = services().files->documentsDir();
    const std::string csv = record::gameToCsv(game_);
    const std::vector<std::uint8_t> bytes(csv.begin(), csv.end());
    if (dir.empty()) {
        // A browser: no folder, the file goes to the user as the platform can
        // hand it over, and only that it went is said here.
        exportPath.clear();
        const std::string name = "tockwise-game-" + std::to_string(gameId) + ".csv";
        setText(exportLabel,
                services().files->handOver(name, bytes) ? name + " handed to the browser" : "No folder to save in");
        return;
    }
    // A file already there (an earlier export, or another's) is never
    // replaced: the next free name is taken.
    const std::string base = dir + "/tockwise-game-" + std::to_string(gameId);
    std::string path = base + ".csv";
    Files::Created created = Files::Created::Exists;
    for (int n = 2; n <= kExportNames + 1; ++n) {
        created = services().files->createFile(path, bytes);
        // Leaves before path moves on, so path is still the name that was tried, for the message
        // below. If the plain name and "-2" exist, the third call tries "-3". A failure other than
        // Exists also stops the loop, since it is not about the name.
        if (created != Files::Created::Exists) break;
        path = base + "-" + std::to_string(n) + ".csv";
    }
    if (created == Files::Created::Written) {
        exportPath = path;
        setText(exportLabel, "Saved " + path);
    } else {
        exportPath.clear();
        setText(exportLabel,
                created == Files::Created::Exists
                    ? "Could not save: " + base + ".csv and " + std::to_string(kExportNames) + " more names are taken"
                    : "Could not save " + path);
    }
}

void ReviewManager::OnBackClick() {
    refs::playClick(*this, btnClickSound);
    // Back to where it was opened from: the list, or the game's screen as
    // the game ended there (kept meanwhile); otherwise the menu.
    if (engine().previousScreen() == kGameHistory) return engine().loadScreen(kGameHistory);
    // Reached only when the review was not opened from the list. An empty name means there is no
    // ended game to go back to, so the menu is loaded.
    const std::string ended = returnToEndedGame(engine());
    engine().loadScreen(ended.empty() ? std::string(kMainMenu) : ended);
}

}  // namespace tw
