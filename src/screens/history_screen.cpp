// "GameHistory": the recorded games in the portrait column, a page of rows
// (a row opens the review, its Delete asks first), paging, Back, and the
// delete question.
#include <string>

#include "review/history_manager.h"
#include "screens/look.h"
#include "screens/menu_column.h"
#include "screens/screens.h"

namespace tw {

// Makes the manager first, because the click bindings below need it, then hands it a pointer to
// each object it works with. Row titles, details, the page label and the question start empty.
void buildGameHistory(Engine& engine, Object& screen) {
    Object& column = menuColumn(engine, screen);
    Object& clickSound = look::clickSound(column);
    auto& m = column.addChild("Manager").addComponent<HistoryManager>();
    m.btnClickSound = &clickSound;

    look::label(column, "Title", look::rect(0.05f, 0.02f, 0.9f, 0.07f), "History", 0.8f, look::kAccent);
    m.emptyLabel = &look::label(column, "Empty", look::rect(0.05f, 0.4f, 0.9f, 0.05f), "No games recorded yet", 0.6f,
                                look::kTextMuted);
    for (int r = 0; r < HistoryManager::kRows; ++r) {
        const std::string n = std::to_string(r + 1);
        // Rows are 0.095 apart and 0.085 tall, which leaves a gap of 0.01. Eight fit: the eighth
        // (r = 7) ends at 0.86, while a ninth would start at 0.87 and run into the paging buttons
        // at 0.88.
        const float y = 0.11f + 0.095f * float(r);
        Object& row = look::panel(column, "Game" + n, look::rect(0.04f, y, 0.74f, 0.085f), look::kPanel);
        row.image->corner = 0.12f;
        // The panel itself becomes the button, so the whole row opens the game.
        row.button = Button{};
        m.rows[r] = &row;
        m.titles[r] =
            &look::label(row, "Title", look::rect(0.04f, 0.06f, 0.92f, 0.5f), "", 0.7f, look::kText, Align::Left);
        m.details[r] = &look::label(row, "Detail", look::rect(0.04f, 0.56f, 0.92f, 0.38f), "", 0.7f, look::kTextMuted,
                                    Align::Left);
        // Every row's title at one size, and every row's detail: a list reads evenly.
        m.titles[r]->label->sizeGroup = "history titles";
        m.details[r]->label->sizeGroup = "history details";
        // Object and handler names count from 1, the manager's arrays from 0: rows[0] is "Game1"
        // and calls OnOpen1Click. A larger kRows needs handlers for the added numbers.
        bindClick(row, m, "OnOpen" + n + "Click");
        // A child of the column, not of the row: the row ends at 0.78 and this starts at 0.8, so
        // the two click areas do not overlap. The offset of 0.015 centres its 0.055 height in the
        // row's 0.085.
        Object& del =
            look::button(column, "Delete" + n, look::rect(0.8f, y + 0.015f, 0.16f, 0.055f), "Delete", look::kDanger);
        m.deletes[r] = &del;
        bindClick(del, m, "OnDelete" + n + "Click");
    }
    m.previousBtn = &look::button(column, "PreviousPage", look::rect(0.04f, 0.88f, 0.26f, 0.05f), "Previous");
    m.pageLabel = &look::label(column, "Page", look::rect(0.32f, 0.88f, 0.36f, 0.05f), "", 0.55f, look::kTextMuted);
    m.nextBtn = &look::button(column, "NextPage", look::rect(0.7f, 0.88f, 0.26f, 0.05f), "Next");
    bindClick(*m.previousBtn, m, "OnPreviousPageClick");
    bindClick(*m.nextBtn, m, "OnNextPageClick");
    Object& back = look::button(column, "Back", look::rect(0.3f, 0.94f, 0.4f, 0.05f), "Back");
    bindClick(back, m, "OnBackClick");

    Object& panel = modalCard(column, "ConfirmationScreen", look::rect(0.1f, 0.34f, 0.8f, 0.26f));
    // The card is found by position, so it must stay the first child that modalCard gives the
    // panel.
    Object& card = *panel.child(0);
    m.confirmationScreen = &panel;
    m.confirmationText = &look::label(card, "ConfirmationText", look::rect(0.06f, 0.1f, 0.88f, 0.4f), "", 0.4f);
    Object& yes = look::button(card, "YesButton", look::rect(0.1f, 0.6f, 0.36f, 0.27f), "Delete", look::kDanger);
    Object& no = look::button(card, "NoButton", look::rect(0.54f, 0.6f, 0.36f, 0.27f), "Keep");
    bindClick(yes, m, "confirmationYesClick");
    bindClick(no, m, "confirmationNoClick");
    // The keys follow the answer, not the caption: "yes" deletes and "no" keeps.
    look::bindKey(yes, "yes");
    look::bindKey(no, "no");
}

}  // namespace tw
