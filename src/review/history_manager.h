// `historymanager`, the controller of "GameHistory": the recorded games,
// newest first, a page of kRows at a time (names, control, result, date).
// A row opens the game's review; its delete button asks first, and Yes
// removes the game and shows the page again. Back goes to the menu.
//
// `historyentry` is the main menu's History button: it opens this screen.
#pragma once

#include <array>
#include <cstdint>

#include "engine/component.h"

namespace tw {

class HistoryManager : public Component {
public:
    static constexpr int kRows = 8;

    std::string_view className() const override { return "historymanager"; }
    void describe(Inspector& ins) override;
    void onEnable() override;

    void OnNextPageClick();
    void OnPreviousPageClick();
    void OnOpenClick(int row);    // rows from 1
    void OnDeleteClick(int row);  // opens the question
    void confirmationYesClick();  // deletes the game asked about
    void confirmationNoClick();
    void OnBackClick();

    // Reference fields, wired by the screen builder; index 0 is row 1.
    std::array<Object*, kRows> rows{};     // the row buttons (hidden when empty)
    std::array<Object*, kRows> titles{};   // "Ann vs Bob"
    std::array<Object*, kRows> details{};  // control, result, date, moves
    std::array<Object*, kRows> deletes{};  // each row's delete button
    Object* pageLabel = nullptr;
    Object* emptyLabel = nullptr;
    Object* nextBtn = nullptr;
    Object* previousBtn = nullptr;
    Object* confirmationScreen = nullptr;
    Object* confirmationText = nullptr;
    Object* btnClickSound = nullptr;

    // Plain fields.
    int page = 1, pages = 1;
    int games = 0;     // games kept
    int deleting = 0;  // the game the question is about; 0: none

private:
    void showPage();

    std::array<std::int64_t, kRows> ids_{};  // the game on each row; 0: none
};

class HistoryEntry : public Component {
public:
    std::string_view className() const override { return "historyentry"; }
    void describe(Inspector& ins) override;
    void OnHistoryClick();
    Object* btnClickSound = nullptr;
};

}  // namespace tw
