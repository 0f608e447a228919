#include "screens/tournament_menu_area.h"

#include <string>
#include <string_view>
#include <vector>

#include "screens/look.h"
#include "screens/menu_column.h"
#include "timecontrols/tournament_setting.h"

namespace tw {

namespace {
Object& smallButton(Object& parent, const std::string& name, Rect r, const std::string& caption,
                    TournamentSetting& setting, std::string_view handler) {
    Object& b = look::button(parent, name, r, caption);
    b.child(0)->label->size = 0.5f;
    bindClick(b, setting, handler);
    return b;
}
// The presets' cells, flowed in rows of `unitsPerRow` places in the grid's
// band of the area; `units(i)` is how many places preset i takes. With
// `firstFit` a cell goes to the first row with room for it, not only the last.
template <class Units>
std::vector<Rect> presetCells(std::size_t places, int unitsPerRow, Units units, bool firstFit) {
    std::vector<int> rowOf, used{0};
    for (std::size_t i = 0; i < places; ++i) {
        std::size_t row = firstFit ? 0 : used.size() - 1;
        while (row < used.size() && used[row] + units(i) > unitsPerRow) ++row;
        if (row == used.size()) used.push_back(0);
        rowOf.push_back(int(row));
        used[row] += units(i);
    }
    const int rows = int(used.size());
    const float top = 0.11f, height = 0.62f, gap = 0.012f;
    const float unitW = (0.92f - gap * float(unitsPerRow - 1)) / float(unitsPerRow);
    const float cellH = (height - gap * float(rows - 1)) / float(rows);
    std::vector<Rect> cells;
    std::vector<int> filled(used.size(), 0);
    for (std::size_t i = 0; i < places; ++i) {
        const int row = rowOf[i];
        const float x = 0.04f + float(filled[row]) * (unitW + gap);
        const float w = float(units(i)) * unitW + float(units(i) - 1) * gap;
        filled[row] += units(i);
        cells.push_back(look::rect(x, top + float(row) * (cellH + gap), w, cellH));
    }
    return cells;
}
}  // namespace

void buildTournamentMenuArea(Engine& engine, Object& area, const MenuAreaParts& parts) {
    Object& holder = area.addChild("tournamentSetting");
    TournamentSetting& s = holder.addComponent<TournamentSetting>();
    s.btnClickSound = parts.clickSound;

    s.summary = &look::label(holder, "Summary", look::rect(0.04f, 0.01f, 0.92f, 0.09f), "", 0.6f, look::kAccent);

    // Presets flowed in rows: short captions four to a row, long ones (and
    // "Custom…") two places. A short wide window gives the area less width:
    // there (and on a narrow tall one) the longest caption takes a whole row
    // and the rows are packed.
    const auto presets = controlPresets();
    const std::size_t places = presets.size() + 1;
    auto captionOf = [&](std::size_t i) {
        return i == presets.size() ? std::string_view("Custom…") : std::string_view(presets[i].caption);
    };
    auto tallUnits = [&](std::size_t i) { return i == presets.size() || captionOf(i).size() > 8 ? 2 : 1; };
    auto wideUnits = [&](std::size_t i) {
        return i != presets.size() && captionOf(i).size() > 16 ? 4 : tallUnits(i);
    };
    const std::vector<Rect> tallCells = presetCells(places, 4, tallUnits, false);
    const std::vector<Rect> wideCells = presetCells(places, 4, wideUnits, true);
    for (std::size_t i = 0; i < places; ++i) {
        const bool custom = i == presets.size();
        Object& b = smallButton(holder, custom ? "Custom" : "Preset" + std::to_string(i), tallCells[i],
                                custom ? "Custom…" : presets[i].caption, s,
                                custom ? "OnCustomClick" : "preset" + std::to_string(i));
        b.image->corner = 0.2f;
        s.presetButtons.push_back(&b);
    }
    Object* screen = &area;
    while (screen->parent() && screen->parent()->parent()) screen = screen->parent();

    s.oddsBtn =
        &smallButton(holder, "Odds", look::rect(0.04f, 0.76f, 0.45f, 0.1f), "Time odds: off", s, "OnOddsClick");
    s.sideBtn =
        &smallButton(holder, "Side", look::rect(0.51f, 0.76f, 0.45f, 0.1f), "Setting: White", s, "OnSideClick");
    s.warningBtn = &smallButton(holder, "Warning", look::rect(0.04f, 0.88f, 0.92f, 0.1f), "Low-time warning: 10 s", s,
                                "OnWarningClick");

    // The custom control: the text form, its error while typing, the last five.
    Object& panel = look::panel(holder, "CustomPanel", look::rect(0, 0, 1, 1), look::kPanel, false);
    panel.image->corner = 0.05f;
    s.customPanel = &panel;
    look::label(panel, "Title", look::rect(0.05f, 0.02f, 0.9f, 0.1f), "Custom control", 0.6f, look::kAccent);
    look::label(panel, "Form", look::rect(0.05f, 0.11f, 0.9f, 0.05f),
                "3m+2s increment · 90md5s delay · 90mb5s Bronstein", 0.75f, look::kTextMuted);
    look::label(panel, "Form2", look::rect(0.05f, 0.16f, 0.9f, 0.05f),
                "40/90m+30s:30m+30s stages · *1m hourglass · 1hj5x30s · 1hc25x10m", 0.75f, look::kTextMuted);
    Object& field = look::inputField(panel, "Field", look::rect(0.05f, 0.22f, 0.9f, 0.11f), "e.g. 3m+2s");
    bindEdit(field, s, "OnCustomEdit");
    s.customField = &field;
    // Room for two lines of an error at the size of the lines above.
    s.customMessage = &look::label(panel, "Message", look::rect(0.05f, 0.335f, 0.9f, 0.11f), "", 0.4f, look::kText);
    s.customMessage->label->wraps = true;
    s.customHint = &smallButton(panel, "Hint", look::rect(0.05f, 0.45f, 0.9f, 0.08f), "", s, "OnCustomHintClick");
    s.customHint->setActive(false);
    s.recentCaption =
        &look::label(panel, "RecentCaption", look::rect(0.05f, 0.54f, 0.9f, 0.05f), "Recent", 0.7f, look::kTextMuted);
    for (std::size_t i = 0; i < TournamentSetting::kRecentKept; ++i) {
        const float w = 0.9f / TournamentSetting::kRecentKept;
        Object& b = smallButton(panel, "Recent" + std::to_string(i),
                                look::rect(0.05f + float(i) * w, 0.6f, w - 0.01f, 0.12f), "", s,
                                "recent" + std::to_string(i));
        b.setActive(false);
        s.recentButtons[i] = &b;
    }
    s.customUseBtn = &look::button(panel, "Use", look::rect(0.08f, 0.78f, 0.38f, 0.16f), "Use", look::kGood);
    bindClick(*s.customUseBtn, s, "OnCustomUseClick");
    Object& cancel = look::button(panel, "Cancel", look::rect(0.54f, 0.78f, 0.38f, 0.16f), "Cancel");
    cancel.button->keys = {"back"};  // Escape closes the panel before it asks to quit
    bindClick(cancel, s, "OnCustomCancelClick");

    // A small window gives the panel less width: the two lines of forms
    // wrap onto two lines each, and every row is a little taller, so none
    // of them is set below a readable size.
    struct Place {
        Object* object;
        Rect tall, small;
        float tallSize = 0, smallSize = 0;  // a label's size, when it changes
    };
    std::vector<Place> panelPlaces;
    auto place = [&](Object& o, Rect small, float smallSize = 0) {
        panelPlaces.push_back({&o, o.rect, small, o.label ? o.label->size : 0, smallSize});
    };
    Object* form = panel.find("Form");
    Object* form2 = panel.find("Form2");
    place(*panel.find("Title"), look::rect(0.05f, 0.01f, 0.9f, 0.065f));
    place(*form, look::rect(0.04f, 0.075f, 0.92f, 0.11f), 0.36f);
    place(*form2, look::rect(0.04f, 0.185f, 0.92f, 0.11f), 0.36f);
    place(field, look::rect(0.05f, 0.3f, 0.9f, 0.09f));
    place(*s.customMessage, look::rect(0.05f, 0.395f, 0.9f, 0.14f), 0.27f);
    place(*s.customHint, look::rect(0.05f, 0.54f, 0.9f, 0.1f));
    place(*s.recentCaption, look::rect(0.05f, 0.645f, 0.9f, 0.045f));
    for (Object* b : s.recentButtons) place(*b, look::rect(b->rect.x, 0.695f, b->rect.w, 0.1f));
    place(*s.customUseBtn, look::rect(0.08f, 0.82f, 0.38f, 0.14f));
    place(cancel, look::rect(0.54f, 0.82f, 0.38f, 0.14f));
    engine.setLayout(*screen,
                     [buttons = s.presetButtons, tallCells, wideCells, panelPlaces, form, form2](int w, int h) {
                         const bool small = shortWideWindow(w, h) || narrowTallWindow(w, h);
                         for (std::size_t i = 0; i < buttons.size(); ++i)
                             buttons[i]->rect = small ? wideCells[i] : tallCells[i];
                         for (const Place& p : panelPlaces) {
                             p.object->rect = small ? p.small : p.tall;
                             if (p.smallSize > 0) p.object->label->size = small ? p.smallSize : p.tallSize;
                             if (p.object == form || p.object == form2) p.object->label->wraps = small;
                         }
                     });
}

}  // namespace tw
