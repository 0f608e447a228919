// The time panels: one component design for the main menu's two panels
// (`sametimeSetting`, `eachSetting`) and the game screens' two
// (`GameplaySameSetting`, `GameplayEachSetting`). Each shows a committed
// budget in rows of labels, edits a working copy kept in the store with six
// steppers, and commits it with Set or discards it with Cancel.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "game/prefs_keys.h"

namespace tw {

class InterstitialAdScene;

// The rows of hours / minutes / seconds labels a panel may carry.
enum class TimeRow { Inside, Outside, OutsideP1, OutsideP2, Top };
enum class TimeUnit { Hr, Min, Sec };

struct TimePanelRules {
    std::string_view className;
    std::string_view prefix;         // "same" or "each": the start of every field name
    std::string_view editPanelName;  // the editing panel's object
    keys::BudgetKeys committed;
    keys::BudgetKeys working;
    std::string_view openHandler;
    std::string_view setHandler;
    std::string_view cancelHandler;
    bool hoursWrapAt24;
    bool requestsAdvert;        // Set asks for an advert 3 s after the press
    std::vector<TimeRow> rows;  // the rows it carries, in field order
    std::vector<TimeRow> activationRows;
    std::vector<TimeRow> commitRows;
};

const TimePanelRules& mainMenuSameTimeRules();
const TimePanelRules& mainMenuEachMoveRules();
const TimePanelRules& inGameSameTimeRules();
const TimePanelRules& inGameEachMoveRules();

class TimePanel : public Component {
public:
    explicit TimePanel(const TimePanelRules& rules) : rules_(rules) {}

    std::string_view className() const override { return rules_.className; }
    void describe(Inspector& ins) override;
    void onEnable() override;

    void openClick();
    void setClick();
    void cancelClick();
    void hrPlusClick() { stepClick(TimeUnit::Hr, +1); }
    void hrMinusClick() { stepClick(TimeUnit::Hr, -1); }
    void MinPlusClick() { stepClick(TimeUnit::Min, +1); }
    void MinMinusClick() { stepClick(TimeUnit::Min, -1); }
    void SecPlusClick() { stepClick(TimeUnit::Sec, +1); }
    void SecMinusClick() { stepClick(TimeUnit::Sec, -1); }
    // Set is interactable unless the working copy is 0 h 0 min 0 s.
    void toCheck();

    const TimePanelRules& rules() const { return rules_; }

    // Reference fields, wired by the screen builder; describe() gives them
    // their per-panel names ("sameSet", "eachHrTxtOutsideP1", ...).
    Object* setButton = nullptr;
    std::array<std::array<Object*, 3>, 5> labels{};  // [TimeRow][TimeUnit]
    Object* editPanel = nullptr;
    Object* btnClickSound = nullptr;
    std::int32_t hrInt = 0, minInt = 0, secInt = 0;
    InterstitialAdScene* inter = nullptr;

    Object*& label(TimeRow row, TimeUnit unit) { return labels[int(row)][int(unit)]; }

private:
    void stepClick(TimeUnit unit, int direction);
    void writeRow(TimeRow row);
    void seedWorkingCopy();
    const char* committedKey(TimeUnit unit) const;
    const char* workingKey(TimeUnit unit) const;

    Sequence waitForTimeButtonClick();
    Sequence waitForSetClick();
    Sequence waitForCancelClick();
    Sequence waitForStep(TimeUnit unit, int direction);

    const TimePanelRules& rules_;
};

}  // namespace tw
