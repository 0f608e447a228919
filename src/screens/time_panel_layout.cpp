/*
 * Builds the object trees of the time panels, with rectangles given as fractions of the parent,
 * and stores in the TimePanel pointers to the objects it has to reach later.
 * buildMainMenuTimePanel creates the holder and its component first, because the row and
 * editing-panel builders write into a TimePanel that must already exist. Taps come back to the
 * panel through handler names passed as text, some fixed here and some taken from its rules.
 */
#include "screens/time_panel_layout.h"

#include <cassert>

#include "ads/interstitial_ad_scene.h"
#include "screens/look.h"

namespace tw {

namespace {
void stepper(Object& parent, const std::string& name, Rect r, const std::string& caption, TimePanel& panel,
             std::string_view handler) {
    Object& b = look::button(parent, name, r, caption, look::kButton, look::kText);
    // Relies on the button's first child being the one that carries the caption label.
    b.child(0)->label->size = 0.8f;
    bindClick(b, panel, handler);
}
}  // namespace

void buildTimeRow(Object& row, TimePanel& panel, TimeRow which, Color color, float size) {
    static constexpr const char* kNames[] = {"Hours", "Minutes", "Seconds"};
    // Runs parallel to kNames: index i gives both the object name and the unit of a column, so the
    // two must keep the same order.
    static constexpr TimeUnit kUnits[] = {TimeUnit::Hr, TimeUnit::Min, TimeUnit::Sec};
    for (int i = 0; i < 3; ++i) {
        Object& l = look::label(row, kNames[i], look::rect(i / 3.0f, 0, 1 / 3.0f, 1), "0", size, color);
        panel.label(which, kUnits[i]) = &l;
        // Colons sit on the borders between columns, hence two for three labels: for i = 0 the
        // border is at 0.333, so the colon spans 0.303 to 0.363.
        if (i < 2) look::label(row, "Colon", look::rect((i + 1) / 3.0f - 0.03f, 0, 0.06f, 1), ":", size, color);
    }
}

Object& buildTimeEditPanel(Object& parent, Rect rect, TimePanel& panel) {
    Object& edit = look::panel(parent, std::string(panel.rules().editPanelName), rect, look::kPanel, false);
    edit.image->corner = 0.06f;
    panel.editPanel = &edit;

    look::label(edit, "Title", look::rect(0.05f, 0.02f, 0.9f, 0.1f), "Set time", 0.6f, look::kAccent);
    Object& top = edit.addChild("TopRow");
    top.rect = look::rect(0.2f, 0.12f, 0.6f, 0.08f);
    buildTimeRow(top, panel, TimeRow::Top, look::kTextMuted, 0.7f);

    static constexpr const char* kColumns[] = {"Hours", "Minutes", "Seconds"};
    static constexpr std::string_view kPlus[] = {"hrPlusClick", "MinPlusClick", "SecPlusClick"};
    static constexpr std::string_view kMinus[] = {"hrMinusClick", "MinMinusClick", "SecMinusClick"};
    for (int i = 0; i < 3; ++i) {
        // Columns start at 0.05, 0.36 and 0.67; at 0.28 wide the last one ends at 0.95, level with
        // the Inside row. The steppers, inset by 0.03 and 0.22 wide, are centred in their column.
        float x = 0.05f + i * 0.31f;
        look::label(edit, std::string(kColumns[i]) + "Caption", look::rect(x, 0.22f, 0.28f, 0.07f), kColumns[i], 0.6f,
                    look::kTextMuted);
        stepper(edit, std::string(kColumns[i]) + "Plus", look::rect(x + 0.03f, 0.30f, 0.22f, 0.14f), "+", panel,
                kPlus[i]);
        stepper(edit, std::string(kColumns[i]) + "Minus", look::rect(x + 0.03f, 0.62f, 0.22f, 0.14f), "-", panel,
                kMinus[i]);
    }
    Object& inside = edit.addChild("InsideRow");
    // Fills the gap between the plus buttons, which end at 0.44, and the minus buttons, which
    // start at 0.62.
    inside.rect = look::rect(0.05f, 0.45f, 0.9f, 0.16f);
    buildTimeRow(inside, panel, TimeRow::Inside, look::kText, 0.8f);

    Object& set = look::button(edit, "Set", look::rect(0.08f, 0.82f, 0.38f, 0.13f), "Set", look::kGood);
    set.button->interactable = false;  // nothing to commit until a stepper changes the working copy
    panel.setButton = &set;
    bindClick(set, panel, panel.rules().setHandler);
    Object& cancel = look::button(edit, "Cancel", look::rect(0.54f, 0.82f, 0.38f, 0.13f), "Cancel");
    bindClick(cancel, panel, panel.rules().cancelHandler);
    return edit;
}

void buildMainMenuTimePanel(Engine&, Object& area, Object& clickSound, InterstitialAdScene* inter,
                            const TimePanelRules& rules, const char* caption) {
    Object& holder = area.addChild(std::string(rules.className));
    TimePanel& panel = holder.addComponent<TimePanel>(rules);
    panel.btnClickSound = &clickSound;
    panel.inter = inter;

    look::label(holder, "Caption", look::rect(0.05f, 0.0f, 0.9f, 0.16f), caption, 0.6f, look::kTextMuted);
    Object& time = look::panel(holder, "TimeButton", look::rect(0.1f, 0.18f, 0.8f, 0.5f), look::kButton);
    time.image->corner = 0.18f;
    // Must come before bindClick: assigning a fresh Button afterwards would drop the click
    // binding.
    time.button = Button{};
    bindClick(time, panel, rules.openHandler);
    Object& outside = time.addChild("OutsideRow");
    outside.rect = look::rect(0.1f, 0.1f, 0.8f, 0.8f);
    buildTimeRow(outside, panel, TimeRow::Outside, look::kAccent, 0.75f);
    look::label(holder, "Hint", look::rect(0.05f, 0.72f, 0.9f, 0.14f), "tap to change", 0.55f, look::kTextMuted);

    buildTimeEditPanel(holder, look::rect(0, 0, 1, 1), panel);
}

}  // namespace tw
