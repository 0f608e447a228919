/*
 * Fills a fixed set of row widgets with one page of recorded games and acts on clicks by row
 * number. showPage is the centre: it reads the count and the page's games from the history service
 * again, refills ids_ and updates the buttons, so the other handlers change state and call it. A
 * click finds its game through ids_, so it means the game that was last drawn on that row.
 * Deleting takes two steps, with deleting carrying the id from the question to the answer. The
 * review screen gets its game through a preference, which has to be written before that screen is
 * loaded.
 */
#include "review/history_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/prefs_keys.h"
#include "game/referenced_objects.h"
#include "record/game_history.h"
#include "review/review_text.h"

namespace tw {

using refs::setInteractable;
using refs::setShown;
using refs::setText;

void HistoryManager::describe(Inspector& ins) {
    for (int r = 0; r < kRows; ++r) {
        const std::string n = std::to_string(r + 1);
        ins.ref("row" + n, rows[r]);
        ins.ref("title" + n, titles[r]);
        ins.ref("detail" + n, details[r]);
        ins.ref("delete" + n, deletes[r]);
    }
    ins.ref("pageLabel", pageLabel);
    ins.ref("emptyLabel", emptyLabel);
    ins.ref("nextBtn", nextBtn);
    ins.ref("previousBtn", previousBtn);
    ins.ref("confirmationScreen", confirmationScreen);
    ins.ref("confirmationText", confirmationText);
    ins.ref("btnClickSound", btnClickSound);
    ins.field("page", page);
    ins.field("pages", pages);
    ins.field("games", games);
    ins.field("deleting", deleting);
    for (int r = 0; r < kRows; ++r) {
        const std::string n = std::to_string(r + 1);
        // r is captured by value, so each handler keeps its own row. Names and arguments count
        // from 1: "OnOpen1Click" calls OnOpenClick(1), which reads ids_[0].
        ins.handler("OnOpen" + n + "Click", [this, r] { OnOpenClick(r + 1); });
        ins.handler("OnDelete" + n + "Click", [this, r] { OnDeleteClick(r + 1); });
    }
    ins.handler("OnNextPageClick", [this] { OnNextPageClick(); });
    ins.handler("OnPreviousPageClick", [this] { OnPreviousPageClick(); });
    ins.handler("confirmationYesClick", [this] { confirmationYesClick(); });
    ins.handler("confirmationNoClick", [this] { confirmationNoClick(); });
    ins.handler("OnBackClick", [this] { OnBackClick(); });
}

// Starts afresh on page 1 with no question pending, whatever state the screen was left in.
void HistoryManager::onEnable() {
    page = 1;
    deleting = 0;
    setShown(confirmationScreen, false);
    showPage();
}

void HistoryManager::showPage() {
    GameHistory* history = services().history;
    games = history ? static_cast<int>(history->count()) : 0;
    // Rounds up: 17 games on 8 rows give (17 + 7) / 8 = 3 pages. With no games there is still one
    // page, which keeps the range for the clamp below valid.
    pages = std::max(1, (games + kRows - 1) / kRows);
    // The list may have shrunk since the last call: when the only game on page 3 is deleted, pages
    // drops to 2 and page follows it.
    page = std::clamp(page, 1, pages);
    const auto list = history ? history->list((page - 1) * kRows, kRows) : std::vector<record::Game>{};
    for (int r = 0; r < kRows; ++r) {
        const bool shown = r < int(list.size());
        // An id of 0 marks an empty row; the open and delete handlers both turn it away.
        ids_[r] = shown ? list[r].id : 0;
        setShown(rows[r], shown);
        setShown(deletes[r], shown);
        setText(titles[r], shown ? review::gameTitle(list[r]) + "   " + list[r].result : "");
        setText(details[r], shown ? review::gameDetail(list[r]) : "");
    }
    setShown(emptyLabel, games == 0);
    setText(pageLabel, games == 0 ? "" : "Page " + std::to_string(page) + " of " + std::to_string(pages));
    setInteractable(nextBtn, page < pages);
    setInteractable(previousBtn, page > 1);
}

void HistoryManager::OnNextPageClick() {
    refs::playClick(*this, btnClickSound);
    if (page >= pages) return;
    ++page;
    showPage();
}

void HistoryManager::OnPreviousPageClick() {
    refs::playClick(*this, btnClickSound);
    if (page <= 1) return;
    --page;
    showPage();
}

void HistoryManager::OnOpenClick(int row) {
    refs::playClick(*this, btnClickSound);
    // The range is tested first because row - 1 indexes ids_. A pending question also blocks
    // opening, so a game cannot be left for its review while its deletion is being asked about.
    if (row < 1 || row > kRows || !ids_[row - 1] || deleting) return;
    services().prefs->setInt(keys::reviewGame, static_cast<std::int32_t>(ids_[row - 1]));
    engine().loadScreen(kGameReview);
}

void HistoryManager::OnDeleteClick(int row) {
    refs::playClick(*this, btnClickSound);
    if (row < 1 || row > kRows || !ids_[row - 1]) return;
    deleting = static_cast<int>(ids_[row - 1]);
    GameHistory* history = services().history;
    // The game is loaded only to word the question. If that fails the text says "this game", and
    // the id in deleting still decides what Yes removes.
    std::optional<record::Game> game = history ? history->load(ids_[row - 1]) : std::nullopt;
    const std::string which =
        game ? review::gameTitle(*game) + " of " + review::formatLocalMinute(game->startedUnixMs) : "this game";
    setText(confirmationText, "Delete the game " + which + "?");
    setShown(confirmationScreen, true);
}

void HistoryManager::confirmationYesClick() {
    refs::playClick(*this, btnClickSound);
    GameHistory* history = services().history;
    // remove is called only when a game is pending and there is a history; otherwise Yes just
    // closes the question.
    if (deleting && history && !history->remove(deleting)) {
        // The question stays up with the reason in its place; No closes it.
        const std::string why = history->removeError();
        setText(confirmationText, why.empty() ? "The game could not be deleted" : why);
        // With the id cleared, a second Yes removes nothing and closes the message, and rows can
        // be opened again.
        deleting = 0;
        showPage();
        return;
    }
    deleting = 0;
    setShown(confirmationScreen, false);
    showPage();
}

void HistoryManager::confirmationNoClick() {
    refs::playClick(*this, btnClickSound);
    deleting = 0;
    setShown(confirmationScreen, false);
}

void HistoryManager::OnBackClick() {
    refs::playClick(*this, btnClickSound);
    engine().loadScreen(kMainMenu);
}

void HistoryEntry::describe(Inspector& ins) {
    ins.ref("btnClickSound", btnClickSound);
    ins.handler("OnHistoryClick", [this] { OnHistoryClick(); });
}

void HistoryEntry::OnHistoryClick() {
    refs::playClick(*this, btnClickSound);
    engine().loadScreen(kGameHistory);
}

}  // namespace tw
