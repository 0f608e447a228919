/*
 * Runs a time panel over two sets of three stored integers, a committed budget and a working copy.
 * Enabling the panel or pressing Cancel copies committed to working, the steppers change only the
 * working copy, and Set copies working back to committed. Four rule tables supply the names, store
 * keys and row lists, so the panels share one behaviour and differ only in data. Labels are
 * written from the store, which is why the store is updated before them, and the panel's own
 * reaction to a press waits kButtonDelay first.
 */
#include "timecontrols/time_panel.h"

#include <limits>
#include <string>
#include <utility>

#include "ads/interstitial_ad_scene.h"
#include "engine/engine.h"
#include "game/referenced_objects.h"

namespace tw {

using namespace refs;

namespace {
// The top itself can be reached: a plus takes 59 to 60, and the next one takes 60 to 0.
constexpr std::int32_t kMinSecTop = 60;
constexpr std::int32_t kSameTimeHourTop = 24;

// Indexed by the values of TimeRow and TimeUnit, so the names must stay in the order of the
// enumerators.
constexpr std::string_view kRowNames[] = {"Inside", "Outside", "OutsideP1", "OutsideP2", "Top"};
constexpr std::string_view kUnitNames[] = {"Hr", "Min", "Sec"};
constexpr TimeUnit kUnits[] = {TimeUnit::Hr, TimeUnit::Min, TimeUnit::Sec};

using R = TimeRow;
}  // namespace

namespace {
// Both panels of one game type, in the menu and in the game, edit in a panel
// of the same name.
std::string_view editPanelName(std::string_view prefix) {
    return prefix == "same" ? "sameTimeSetting" : "eachTimeSetting";
}

// The main menu shows one Outside row and asks for an advert after Set; the
// game screens show a row on each player's side, write fewer rows at
// activation and leave adverts to the screen's settings button.
TimePanelRules mainMenuPanel(std::string_view className, std::string_view prefix, keys::BudgetKeys committed,
                             keys::BudgetKeys working, std::array<std::string_view, 3> handlers, bool hoursWrap) {
    // Filled by position in the field order of TimePanelRules: the two bools are hoursWrapAt24 and
    // requestsAdvert, the three lists are rows, activationRows and commitRows. A field added or
    // moved there has to be followed in both builders.
    return {className,
            prefix,
            editPanelName(prefix),
            committed,
            working,
            handlers[0],
            handlers[1],
            handlers[2],
            hoursWrap,
            true,
            {R::Inside, R::Outside, R::Top},
            {R::Inside, R::Outside, R::Top},
            {R::Outside, R::Top, R::Inside}};
}

TimePanelRules inGamePanel(std::string_view className, std::string_view prefix, keys::BudgetKeys committed,
                           keys::BudgetKeys working, std::array<std::string_view, 3> handlers) {
    // The two player rows are missing from the second list, so enabling the panel leaves their
    // labels alone until Set writes them.
    return {className,
            prefix,
            editPanelName(prefix),
            committed,
            working,
            handlers[0],
            handlers[1],
            handlers[2],
            false,
            false,
            {R::Inside, R::OutsideP1, R::OutsideP2, R::Top},
            {R::Inside, R::Top},
            {R::Top, R::OutsideP1, R::OutsideP2, R::Inside}};
}
}  // namespace

// TimePanel keeps a reference to its rules, not a copy, so each table is a function static rather
// than a temporary.
const TimePanelRules& mainMenuSameTimeRules() {
    static const TimePanelRules rules = mainMenuPanel("sametimeSetting", "same", keys::sameBudget, keys::sameWorking,
                                                      {"sameTimeButtonClick", "SameSetClick", "SameCancelClick"},
                                                      true);
    return rules;
}

const TimePanelRules& mainMenuEachMoveRules() {
    static const TimePanelRules rules = mainMenuPanel("eachSetting", "each", keys::eachBudget, keys::eachWorking,
                                                      {"eachTimeButtonClick", "eachSetClick", "EachCancelClick"},
                                                      false);
    return rules;
}

const TimePanelRules& inGameSameTimeRules() {
    static const TimePanelRules rules = inGamePanel("GameplaySameSetting", "same", keys::sameBudget,
                                                    keys::sameWorking,
                                                    {"sameTimeButtonClick", "sameSetClick", "sameCancelClick"});
    return rules;
}

const TimePanelRules& inGameEachMoveRules() {
    static const TimePanelRules rules = inGamePanel("GameplayEachSetting", "each", keys::eachBudget,
                                                    keys::eachWorking,
                                                    {"eachTimeButtonClick", "eachSetClick", "eachCancelClick"});
    return rules;
}

void TimePanel::describe(Inspector& ins) {
    const std::string p(rules_.prefix);
    ins.ref(p + "Set", setButton);
    // Only rows named in the rules are registered; the other entries of labels get no field name.
    for (TimeRow row : rules_.rows)
        for (TimeUnit unit : kUnits)
            ins.ref(p + std::string(kUnitNames[int(unit)]) + "Txt" + std::string(kRowNames[int(row)]),
                    label(row, unit));
    ins.ref(p + "TimeSetting", editPanel);
    ins.ref("btnClickSound", btnClickSound);
    ins.field(p + "HrInt", hrInt);
    ins.field(p + "MinInt", minInt);
    ins.field(p + "SecInt", secInt);
    if (rules_.requestsAdvert) ins.ref("inter", static_cast<Component*>(inter));

    ins.handler(rules_.openHandler, [this] { openClick(); });
    ins.handler("hrPlusClick", [this] { hrPlusClick(); });
    ins.handler("hrMinusClick", [this] { hrMinusClick(); });
    ins.handler("MinPlusClick", [this] { MinPlusClick(); });
    ins.handler("MinMinusClick", [this] { MinMinusClick(); });
    ins.handler("SecPlusClick", [this] { SecPlusClick(); });
    ins.handler("SecMinusClick", [this] { SecMinusClick(); });
    ins.handler(rules_.setHandler, [this] { setClick(); });
    ins.handler(rules_.cancelHandler, [this] { cancelClick(); });
}

const char* TimePanel::committedKey(TimeUnit unit) const {
    const keys::BudgetKeys& k = rules_.committed;
    return unit == TimeUnit::Hr ? k.hr : unit == TimeUnit::Min ? k.min : k.sec;
}

const char* TimePanel::workingKey(TimeUnit unit) const {
    const keys::BudgetKeys& k = rules_.working;
    return unit == TimeUnit::Hr ? k.hr : unit == TimeUnit::Min ? k.min : k.sec;
}

void TimePanel::writeRow(TimeRow row) {
    PreferenceStore& prefs = *services().prefs;
    for (TimeUnit unit : kUnits) setText(label(row, unit), std::to_string(prefs.getInt(committedKey(unit))));
}

// hrInt, minInt and secInt are refreshed here, while the steppers write only to the store. After a
// step the stored working value is therefore the current one, not the member.
void TimePanel::seedWorkingCopy() {
    PreferenceStore& prefs = *services().prefs;
    hrInt = prefs.getInt(committedKey(TimeUnit::Hr));
    minInt = prefs.getInt(committedKey(TimeUnit::Min));
    secInt = prefs.getInt(committedKey(TimeUnit::Sec));
    prefs.setInt(workingKey(TimeUnit::Hr), hrInt);
    prefs.setInt(workingKey(TimeUnit::Min), minInt);
    prefs.setInt(workingKey(TimeUnit::Sec), secInt);
}

void TimePanel::onEnable() {
    seedWorkingCopy();
    for (TimeRow row : rules_.activationRows) writeRow(row);
}

void TimePanel::toCheck() {
    PreferenceStore& prefs = *services().prefs;
    // Stops at the first non-zero value, as the reads are made in this order.
    bool any = prefs.getInt(workingKey(TimeUnit::Hr)) != 0 || prefs.getInt(workingKey(TimeUnit::Min)) != 0 ||
               prefs.getInt(workingKey(TimeUnit::Sec)) != 0;
    setInteractable(setButton, any);
}

// ---- handlers: click sound, then the sequence acts after 0.3 s ----

void TimePanel::openClick() { refs::pressed(*this, btnClickSound, waitForTimeButtonClick()); }

// The advert is a Sequence separate from the Set action, with its own delay. Panels without
// adverts pass an empty Sequence in the same position.
void TimePanel::setClick() {
    Sequence advert = rules_.requestsAdvert ? waitforShow(inter, kAdvertDelay) : Sequence{};
    refs::pressed(*this, btnClickSound, std::move(advert), waitForSetClick());
}

void TimePanel::cancelClick() { refs::pressed(*this, btnClickSound, waitForCancelClick()); }

void TimePanel::stepClick(TimeUnit unit, int direction) {
    refs::pressed(*this, btnClickSound, waitForStep(unit, direction));
}

// Writes the committed values, not the working copy. The two agree at this point because enabling,
// Set and Cancel each leave them equal.
Sequence TimePanel::waitForTimeButtonClick() {
    co_await seconds(kButtonDelay);
    setShown(editPanel, true);
    writeRow(TimeRow::Inside);
}

Sequence TimePanel::waitForSetClick() {
    co_await seconds(kButtonDelay);
    PreferenceStore& prefs = *services().prefs;
    setShown(editPanel, false);
    // Has to come before the rows are written, since writeRow reads the committed keys.
    for (TimeUnit unit : kUnits) prefs.setInt(committedKey(unit), prefs.getInt(workingKey(unit)));
    for (TimeRow row : rules_.commitRows) writeRow(row);
    setInteractable(setButton, false);
}

Sequence TimePanel::waitForCancelClick() {
    co_await seconds(kButtonDelay);
    setShown(editPanel, false);
    setInteractable(setButton, false);
    // Drops the edits from the store as well; otherwise the next step would continue from the
    // abandoned value.
    seedWorkingCopy();
    writeRow(TimeRow::Inside);
}

Sequence TimePanel::waitForStep(TimeUnit unit, int direction) {
    co_await seconds(kButtonDelay);
    PreferenceStore& prefs = *services().prefs;
    const char* key = workingKey(unit);
    // Read after the wait, not at the press, so a step builds on whatever earlier steps have
    // stored by then.
    std::int32_t value = prefs.getInt(key);
    if (direction > 0) {
        // Minutes and seconds have a top in every panel, hours only where the rules ask for it.
        // From 24 h a plus gives 0 with hoursWrapAt24 and 25 without. No unit carries into the
        // next.
        bool hasTop = unit != TimeUnit::Hr || rules_.hoursWrapAt24;
        std::int32_t top = unit == TimeUnit::Hr ? kSameTimeHourTop : kMinSecTop;
        // Hours without a top stop at the largest integer rather than overflow.
        if (hasTop && value >= top) value = 0;
        else if (value < std::numeric_limits<std::int32_t>::max()) ++value;
        prefs.setInt(key, value);
        setText(label(TimeRow::Inside, unit), std::to_string(prefs.getInt(key)));
        setInteractable(setButton, true);
        co_return;
    }
    // At 0 a minus does nothing: it neither borrows from a larger unit nor changes the Set button.
    if (value < 1) co_return;
    prefs.setInt(key, value - 1);
    setText(label(TimeRow::Inside, unit), std::to_string(prefs.getInt(key)));
    // A minus can remove the last non-zero value: from 0 h 0 min 1 s it leaves all three at 0, and
    // Set is turned off.
    toCheck();
}

}  // namespace tw
