/*
 * Makes the monkey's next scenario line from a random roll and a glance at the current scene. The
 * roll picks a kind of event, and a kind that finds nothing to act on gives an empty text, which
 * next() turns into a frame line. Key, focus and network lines flip a state remembered here, so
 * they alternate. Window-safe runs narrow the choices, and the live window loosens or reweights a
 * few of them.
 */
#include "driver/monkey_generator.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "backends/headless/journal_text.h"
#include "driver/scenario_target.h"

namespace tw {

namespace {

struct HostileText {
    const char* what;
    std::string text;
};

const std::vector<HostileText>& hostileTexts() {
    // Built on the first call and shared afterwards, so the megabyte text exists once. Lines are
    // picked by position, so a new or moved entry changes what a given seed types.
    static const std::vector<HostileText> table = [] {
        std::vector<HostileText> t;
        // The literal is split because a hex escape takes in every hex digit that follows: without
        // the break, "abc" would become part of \xfe.
        t.push_back({"invalid UTF-8",
                     "\xff\xfe"
                     "abc\x80\xc3"});
        t.push_back({"overlong and surrogate", "\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80"});
        t.push_back({"truncated sequence", "Magnus\xe2\x82"});
        t.push_back({"1 MB", std::string(1u << 20, 'W')});
        // The explicit length of 14 keeps the NUL and what follows it; built from the bare literal
        // the string would end after "a".
        t.push_back({"control characters and NUL", std::string("a\0b\x01\x07\x7f\t\r\x1b[2J\nz", 14)});
        t.push_back({"right-to-left", "\u202e\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627\u202c"});
        t.push_back({"combining marks", "e\u0301\u0301\u0301\u0301Z\u0336\u0337\u0338\u20dd"});
        t.push_back({"emoji", "\U0001F44D\U0001F3FD\U0001F468\u200d\U0001F469\u200d\U0001F467\U0001F1EB\U0001F1F7"});
        std::string words;
        for (int i = 0; i < 1000; ++i) words += "word ";
        t.push_back({"1000 copies of one word", words});
        t.push_back({"empty", ""});
        t.push_back({"a name", "Anna"});
        t.push_back({"spaces", "   "});
        t.push_back({"quotes and backslashes", "\"\\\"\\n\\"});
        // Time-control texts, for the custom control field.
        for (const char* tc : {"5+3", "3+2", "90+30", "40/90+30, 30+30", "1/1+0", "0+0", "5 d3", "10+5 br5",
                               "99999999+99999999", "-5+3", "5+", "1/0", "25*3"})
            t.push_back({"a time control", tc});
        return t;
    }();
    return table;
}

// How the scenario addresses an object: its first binding's handler, else
// its layout path; empty when neither comes back to this very object.
std::string address(Engine& engine, Object& o, bool field) {
    // The caller must pass an object that has the part asked for: an input field when field is
    // true, a button otherwise.
    const auto& bindings = field ? o.inputField->onEdit : o.button->onClick;
    if (!bindings.empty()) {
        Target t;
        // Several objects may share one handler, and the line would then reach whichever the
        // lookup finds. The handler is used only when that lookup returns this same object.
        if (resolveTarget(engine, bindings.front().handler, t).empty() && t.kind == Target::Handler &&
            (field ? findBoundField(engine, *t.component, t.member)
                   : findBoundButton(engine, *t.component, t.member)) == &o)
            return bindings.front().handler;
    }
    std::string path = o.path();
    Target t;
    // A blank or a quote in the path would break up the words of the scenario line, so such a path
    // is not used.
    if (path.find_first_of(" \t\"") == std::string::npos && resolveTarget(engine, path, t).empty() &&
        t.kind == Target::ObjectTarget && t.object == &o)
        return path;
    return {};
}

}  // namespace

// A live window counts as window-safe too, so tests of windowSafe_ cover both, and liveWindow_
// marks only where the two differ.
MonkeyGenerator::MonkeyGenerator(std::uint64_t seed, const MonkeyOptions& options)
    : rng_(seed),
      app_(options.app),
      windowSafe_(options.windowSafe || options.liveWindow),
      liveWindow_(options.liveWindow),
      reachable_(options.reachable) {}

std::string MonkeyGenerator::next(CheckedHost& host) {
    const MonkeySceneView& v = host.checker().view();
    return next(MonkeyGlance{host.engine(), v, host.ended(), host.checker().justLoaded(),
                             host.backend().display().width(), host.backend().display().height(),
                             int(host.backend().ads().created())});
}

std::string MonkeyGenerator::next(const MonkeyGlance& now) {
    // Once the app has ended, a window-safe run has no line left to make and returns an empty
    // text; otherwise the only useful line is a relaunch.
    if (now.ended) return windowSafe_ ? std::string() : "relaunch";
    const MonkeySceneView& v = now.view;
    // In the window a screen loaded at the end of a frame is drawn in the
    // next one; until then a pointer finds nothing of it.
    if (windowSafe_ && now.justLoaded) return frameLine(v);
    // The live window's network is switched for the app alone, and the
    // adverts it brings are on the very screen the next lines are made from.
    const bool networkLines = !windowSafe_ || liveWindow_;
    // The bounds are running totals per thousand: 440 taps, 50 typing, 20 Escape, 15 focus, 15
    // network, 45 adverts, 7 sizes, 3 relaunches, 45 frame times, and the other 360 frames. A
    // branch barred by its flag passes its share on: without network lines a roll of 530 reaches
    // adLine, which is empty in a window-safe run, and ends as a frame line.
    const int roll = uniform(0, 999);
    if (roll < 440) {
        if (std::string t = tapLine(now); !t.empty()) return t;
    } else if (roll < 490) {
        if (std::string t = typeLine(now); !t.empty()) return t;
    } else if (roll < 510) {
        escapeHeld_ = !escapeHeld_;
        return escapeHeld_ ? "key escape down" : "key escape up";
    } else if (roll < 525) {
        focus_ = !focus_;
        return focus_ ? "focus on" : "focus off";
    } else if (roll < 540 && networkLines) {
        network_ = !network_;
        return network_ ? "network on" : "network off";
    } else if (roll < 585) {
        if (std::string a = adLine(now); !a.empty()) return a;
    } else if (roll < 592) {
        return sizeLine();
    } else if (roll < 595 && !windowSafe_) {
        return "relaunch";
    } else if (roll < 640) {
        return dtLine();
    }
    return frameLine(v);
}

// The players' buttons and Start are what a game is made of: weighted up. A
// share encodes a full-screen PNG, the cost of a thousand frames: weighted
// down. The app gives the weights.
double MonkeyGenerator::tapWeight(Object& button) const {
    if (!button.button || button.button->onClick.empty()) return 1;
    std::string_view h = button.button->onClick.front().handler;
    const std::string_view member = handlerMember(h), component = handlerComponent(h);
    // The first match wins: live window weights, then the member, then the component. Only the
    // button's first handler is looked up, and one found nowhere weighs 1.
    if (liveWindow_)
        for (auto& [name, weight] : app_.liveWindowWeights)
            if (name == member) return weight;
    for (auto& [name, weight] : app_.handlerWeights)
        if (name == member) return weight;
    for (auto& [name, weight] : app_.componentWeights)
        if (name == component) return weight;
    return 1;
}

bool MonkeyGenerator::unsafeTap(Engine& engine, const Object& button) const {
    // quitsApp may be unset, and calling an empty std::function throws, so it is tested before the
    // call.
    return windowSafe_ && app_.quitsApp && !button.button->onClick.empty() &&
           app_.quitsApp(engine, button.button->onClick.front().handler);
}

std::string MonkeyGenerator::tapLine(const MonkeyGlance& now) {
    Engine& engine = now.engine;
    const MonkeySceneView& v = now.view;
    if (v.buttons.empty()) return {};
    std::vector<double> weights;
    weights.reserve(v.buttons.size());
    for (ObjectId id : v.buttons) {
        Object* o = engine.find(id);
        // A button that is gone still gets a weight, because the index drawn from the weights is
        // used on v.buttons and the two must line up.
        weights.push_back(o ? tapWeight(*o) : 1);
    }
    // Weights are relative: 1, 1 and 2 give the third button half the taps. The distribution needs
    // them non-negative with at least one above zero, so the app's tables must keep to that.
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    // A draw that is gone, out of reach, barred or without an address is drawn again, four times
    // at most; then the empty result lets next() fall back to a frame.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Object* o = engine.find(v.buttons[pick(rng_)]);
        if (!o || !o->button) continue;
        if (windowSafe_ && reachable_ && !reachable_(engine, *o, now.width, now.height)) continue;
        if (unsafeTap(engine, *o)) continue;
        std::string a = address(engine, *o, false);
        if (!a.empty()) return "tap " + a;
    }
    return {};
}

std::string MonkeyGenerator::typeLine(const MonkeyGlance& now) {
    Engine& engine = now.engine;
    const MonkeySceneView& v = now.view;
    std::vector<ObjectId> fields;
    for (ObjectId id : v.fields) {
        Object* o = engine.find(id);
        // A window-safe run picks among the fields a pointer reaches.
        if (o && (!windowSafe_ || !reachable_ || reachable_(engine, *o, now.width, now.height))) fields.push_back(id);
    }
    // Without this the pick below would ask for a number between 0 and -1.
    if (fields.empty()) return {};
    Object* o = engine.find(fields[std::size_t(uniform(0, int(fields.size()) - 1))]);
    if (!o || !o->inputField) return {};
    std::string a = address(engine, *o, true);
    if (a.empty()) return {};
    // Two of the three values of the last draw lead to a short control; the third goes on to the
    // hostile texts.
    if (liveWindow_ && !app_.shortControls.empty() && !o->inputField->onEdit.empty() &&
        handlerMember(o->inputField->onEdit.front().handler) == app_.controlFieldHandler && uniform(0, 2) < 2)
        return "type " + a + " " +
               quoteText(app_.shortControls[std::size_t(uniform(0, int(app_.shortControls.size()) - 1))]);
    const auto& table = hostileTexts();
    const HostileText& h = table[std::size_t(uniform(0, int(table.size()) - 1))];
    // A megabyte costs; it comes up a tenth as often as the others.
    if (h.text.size() > 100000 && uniform(0, 9) != 0) return "type " + a + " \"Anna\"";
    return "type " + a + " " + quoteText(h.text);
}

std::string MonkeyGenerator::adLine(const MonkeyGlance& now) {
    if (windowSafe_) return {};
    const std::size_t count = std::size_t(now.advertsCreated);
    // An advert number is drawn from 1 to count below, so there must be at least one.
    if (count == 0) return {};
    static const char* kEvents[] = {"loaded", "impression", "clicked", "closed", "destroyed", "failed"};
    std::string line = std::string("ad ") + kEvents[uniform(0, 5)];
    if (line == "ad failed") line += uniform(0, 1) ? " \"No fill\"" : " \"\"";
    // Three in ten lines name an advert by number and two in ten carry a star; the other half name
    // none.
    const int which = uniform(0, 9);
    if (which < 3) line += " " + std::to_string(uniform(1, int(count)));
    else if (which < 5) line += " *";
    return line;
}

std::string MonkeyGenerator::sizeLine() {
    static const std::pair<int, int> kSizes[] = {{540, 960}, {960, 540},  {320, 480},  {1920, 1080}, {1080, 1920},
                                                 {1, 1},     {100, 2000}, {2000, 100}, {800, 800}};
    if (windowSafe_) {
        static const std::pair<int, int> kFits[] = {{540, 960}, {960, 540}, {320, 480}, {800, 600}, {200, 900}};
        auto [w, h] = kFits[uniform(0, int(std::size(kFits)) - 1)];
        return "screen-size " + std::to_string(w) + " " + std::to_string(h);
    }
    // A quarter of the sizes are drawn freely, each side on its own; the rest come from the table,
    // which holds extremes such as 1 by 1.
    if (uniform(0, 3) == 0)
        return "screen-size " + std::to_string(uniform(1, 2048)) + " " + std::to_string(uniform(1, 2048));
    auto [w, h] = kSizes[uniform(0, int(std::size(kSizes)) - 1)];
    return "screen-size " + std::to_string(w) + " " + std::to_string(h);
}

std::string MonkeyGenerator::dtLine() {
    // Repeated entries act as weights: 1/60 is three of the eleven here and two of the six in the
    // short list.
    static const char* kTimes[] = {"1/60", "1/60", "1/60", "0", "1/30", "1/1000", "0.3", "0.5", "1", "2", "1/7"};
    static const char* kShort[] = {"1/60", "1/60", "0", "1/30", "1/1000", "0.1"};
    if (windowSafe_) return std::string("dt ") + kShort[uniform(0, int(std::size(kShort)) - 1)];
    if (uniform(0, 3) == 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "dt %.6f", std::uniform_real_distribution<double>(0, 2)(rng_));
        return buf;
    }
    return std::string("dt ") + kTimes[uniform(0, int(std::size(kTimes)) - 1)];
}

std::string MonkeyGenerator::frameLine(const MonkeySceneView& v) {
    // One draw decides the whole line. On a game screen a headless run gives r 0 to 2 to the long
    // stretch, which leaves 3 to 74 for a single frame.
    const int r = uniform(0, 99);
    // On a game screen, now and then a long stretch, so clocks run out and
    // flags fall; the live window waits it out, so a shorter one there.
    if (!windowSafe_ && !v.managers.empty() && r < 3) return "frame 200";
    if (liveWindow_ && !v.managers.empty() && r < 6) return "frame 60";
    if (r < 75) return "frame";
    // The condition groups as (r < 95 || windowSafe_), so r from 75 to 94 gives 2 to 10 frames and
    // 95 to 99 gives up to 60, but never more than 10 when window-safe.
    return "frame " + std::to_string(uniform(2, r < 95 || windowSafe_ ? 10 : 60));
}

}  // namespace tw
