// `reviewmanager`, the controller of "GameReview": one recorded game (the
// "reviewGame" preference; 0 or a game no longer kept: the newest) with its
// chart of time per move, each side's total, average and longest think, and
// a table of moves a page at a time, and a line of what the table leaves
// out (corrections, the flag's unfinished move). Export writes the game's CSV
// into the history's export folder under a name no file has yet and shows
// the path; Back returns to where it was opened from (History, or the
// game's screen as the game ended), else to the menu.
#pragma once

#include <array>
#include <string>

#include "engine/component.h"
#include "record/game.h"

namespace tw {

class ReviewManager : public Component {
public:
    static constexpr int kRows = 10;         // moves per page of the table
    static constexpr int kExportNames = 99;  // "-2" ... "-100" after the plain name

    std::string_view className() const override { return "reviewmanager"; }
    void describe(Inspector& ins) override;
    void onEnable() override;

    void OnNextPageClick();
    void OnPreviousPageClick();
    void OnExportCsvClick();
    void OnBackClick();

    // Reference fields, wired by the screen builder.
    Object* titleLabel = nullptr;
    Object* infoLabel = nullptr;
    Object* whiteLabel = nullptr;  // White's figures
    Object* blackLabel = nullptr;
    Object* chart = nullptr;          // carries the Chart widget
    Object* scaleLabel = nullptr;     // what the chart's top stands for
    std::array<Object*, 5> header{};  // the table's column heads, as the rows
    // Each row: move, White's think, White's clock, Black's think, Black's clock.
    std::array<std::array<Object*, 5>, kRows> rows{};
    Object* pageLabel = nullptr;
    Object* exportLabel = nullptr;
    // What the table does not show: corrections, the flag's unfinished move.
    Object* notesLabel = nullptr;
    Object* btnClickSound = nullptr;
    // Colours of the chart, from the screen's look.
    Color whiteBar, blackBar, whiteClock, blackClock, stageMark, chartBackground, axis;

    // Plain fields.
    int gameId = 0;  // 0: no game to show
    int moves = 0;   // full moves begun
    int page = 1, pages = 1;
    int bars = 0;        // the chart's bars (a press each)
    int stageMarks = 0;  // the chart's marks: where a new stage begins
    std::string exportPath;

private:
    void showPage();

    record::Game game_;
};

}  // namespace tw
