// "GameReview": a recorded game over the whole window: its title and detail,
// the chart of time per move with what its scales stand for, each side's
// figures, the table of moves with its paging, the export's message, and
// Export CSV and Back.
#include <string>

#include "game/prefs_keys.h"
#include "review/review_manager.h"
#include "screens/look.h"
#include "screens/screens.h"

namespace tw {

namespace {
// White's bars light, Black's a mid grey-blue so both read on the dark
// chart; each side's clock line in a colour of its own.
constexpr Color kChartBackground{26, 29, 35, 255};
constexpr Color kBlackBar{118, 128, 148, 255};
constexpr Color kBlackClock{84, 176, 214, 255};
constexpr Color kStageMark{208, 64, 56, 200};
constexpr Color kAxis{90, 96, 108, 255};
}  // namespace

void buildGameReview(Engine&, Object& screen) {
    screen.image = Image{look::kBackground, "", 0};
    Object& clickSound = look::clickSound(screen);
    auto& m = screen.addChild("Manager").addComponent<ReviewManager>();
    m.btnClickSound = &clickSound;
    m.whiteBar = look::kWhiteSide;
    m.blackBar = kBlackBar;
    m.whiteClock = look::kAccent;
    m.blackClock = kBlackClock;
    m.stageMark = kStageMark;
    m.chartBackground = kChartBackground;
    m.axis = kAxis;

    m.titleLabel = &look::label(screen, "Title", look::rect(0.04f, 0.01f, 0.92f, 0.05f), "", 0.75f, look::kAccent);
    m.titleLabel->label->bold = true;
    m.infoLabel = &look::label(screen, "Info", look::rect(0.04f, 0.06f, 0.92f, 0.035f), "", 0.7f, look::kTextMuted);
    Object& chart = screen.addChild("Chart");
    chart.rect = look::rect(0.04f, 0.105f, 0.92f, 0.3f);
    chart.chart = Chart{};
    m.chart = &chart;
    // Over the chart's top edge, where the bars rarely reach.
    m.notesLabel = &look::label(screen, "Notes", look::rect(0.04f, 0.105f, 0.92f, 0.03f), "", 0.6f, look::kTextMuted);
    m.scaleLabel = &look::label(screen, "Scale", look::rect(0.04f, 0.41f, 0.92f, 0.03f), "", 0.65f, look::kTextMuted);
    m.whiteLabel = &look::label(screen, "WhiteFigures", look::rect(0.04f, 0.445f, 0.92f, 0.035f), "", 0.7f,
                                look::kText, Align::Left);
    m.blackLabel = &look::label(screen, "BlackFigures", look::rect(0.04f, 0.485f, 0.92f, 0.035f), "", 0.7f,
                                look::kText, Align::Left);
    // The two players' lines side by side in one size, whichever is longer.
    m.whiteLabel->label->sizeGroup = m.blackLabel->label->sizeGroup = "figures";

    // The table: five columns, the move number narrow.
    static constexpr float kColX[5] = {0.04f, 0.16f, 0.36f, 0.56f, 0.76f};
    static constexpr float kColW[5] = {0.1f, 0.18f, 0.18f, 0.18f, 0.18f};
    Object& table = look::panel(screen, "Moves", look::rect(0.02f, 0.525f, 0.96f, 0.345f), look::kPanel);
    table.image->corner = 0.03f;
    const float rowH = 1.0f / float(ReviewManager::kRows + 1);
    for (int c = 0; c < 5; ++c)
        m.header[c] = &look::label(table, "Head" + std::to_string(c), look::rect(kColX[c], 0, kColW[c], rowH), "",
                                   0.6f, look::kTextMuted);
    for (int r = 0; r < ReviewManager::kRows; ++r) {
        Object& row = table.addChild("Row" + std::to_string(r + 1));
        row.rect = look::rect(0, rowH * float(r + 1), 1, rowH);
        for (int c = 0; c < 5; ++c)
            m.rows[r][c] = &look::label(row, "Cell" + std::to_string(c), look::rect(kColX[c], 0, kColW[c], 1), "",
                                        0.62f, c == 0 ? look::kTextMuted : look::kText);
    }

    Object& previous = look::button(screen, "PreviousPage", look::rect(0.04f, 0.875f, 0.22f, 0.035f), "Previous");
    m.pageLabel = &look::label(screen, "Page", look::rect(0.28f, 0.875f, 0.44f, 0.035f), "", 0.65f, look::kTextMuted);
    Object& next = look::button(screen, "NextPage", look::rect(0.74f, 0.875f, 0.22f, 0.035f), "Next");
    bindClick(previous, m, "OnPreviousPageClick");
    bindClick(next, m, "OnNextPageClick");
    m.exportLabel =
        &look::label(screen, "Export", look::rect(0.04f, 0.912f, 0.92f, 0.03f), "", 0.65f, look::kTextMuted);
    Object& csv = look::button(screen, "ExportCsv", look::rect(0.04f, 0.947f, 0.44f, 0.045f), "Export CSV",
                               look::kAccent, look::kInk);
    Object& back = look::button(screen, "Back", look::rect(0.52f, 0.947f, 0.44f, 0.045f), "Back");
    bindClick(csv, m, "OnExportCsvClick");
    bindClick(back, m, "OnBackClick");
    look::bindKey(back, "no");
}

}  // namespace tw
