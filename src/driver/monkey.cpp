#include "driver/monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <unordered_map>

#include "backends/headless/headless_backend.h"
#include "backends/headless/journal_text.h"
#include "driver/scenario.h"
#include "driver/scenario_runner.h"
#include "driver/scenario_target.h"
#include "engine/component.h"

namespace tw {

namespace {

constexpr std::int64_t kShareWindowUs = 5'000'000;  // a share may follow its tap by this much

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        std::uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
        else return false;
        if (i + std::size_t(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(len);
    }
    return true;
}

// "-12", "07": an optional minus and at least one digit.
bool plainFigure(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool digits(std::string_view s, std::size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "H:MM:SS", "M:SS" or "S.t".
bool clockFigure(std::string_view s) {
    if (auto dot = s.find('.'); dot != std::string_view::npos) {
        std::string_view whole = s.substr(0, dot);
        return !whole.empty() && whole.size() <= 1 && digits(whole, whole.size()) && digits(s.substr(dot + 1), 1);
    }
    auto c1 = s.find(':');
    if (c1 == std::string_view::npos || c1 == 0) return false;
    std::string_view head = s.substr(0, c1), rest = s.substr(c1 + 1);
    if (!digits(head, head.size())) return false;
    if (auto c2 = rest.find(':'); c2 != std::string_view::npos)
        return digits(rest.substr(0, c2), 2) && digits(rest.substr(c2 + 1), 2) && rest.substr(0, c2) < "60" &&
               rest.substr(c2 + 1) < "60";
    return digits(rest, 2) && rest < "60" && head.size() <= 2 && std::stoi(std::string(head)) < 60;
}

// Reads the few described members the checks need; names may be temporaries.
class FieldReader : public Inspector {
public:
    explicit FieldReader(std::initializer_list<std::string_view> wanted) : wanted_(wanted) {}
    void ref(std::string_view name, Object* target) override {
        if (want(name)) refs_.emplace_back(std::string(name), target);
    }
    void handler(std::string_view, std::function<void()>) override {}
    void field(std::string_view name, bool& v) override {
        if (want(name)) ints_.emplace_back(std::string(name), v ? 1 : 0);
    }
    void field(std::string_view name, int& v) override {
        if (want(name)) ints_.emplace_back(std::string(name), v);
    }
    void field(std::string_view, float&) override {}
    void field(std::string_view, std::string&) override {}

    std::optional<int> get(std::string_view name) const {
        for (auto& [n, v] : ints_)
            if (n == name) return v;
        return std::nullopt;
    }
    Object* object(std::string_view name) const {
        for (auto& [n, o] : refs_)
            if (n == name) return o;
        return nullptr;
    }

private:
    bool want(std::string_view name) const {
        return std::find(wanted_.begin(), wanted_.end(), name) != wanted_.end();
    }
    std::vector<std::string_view> wanted_;
    std::vector<std::pair<std::string, Object*>> refs_;
    std::vector<std::pair<std::string, int>> ints_;
};

struct Violation {
    std::string invariant;  // a short name, the same for the same fault
    std::string detail;
    std::string expectLine;  // a scenario line that fails in the broken state; may be empty
};

// A button's or field's first binding's component class: "socialShare.shareClick" -> "socialShare".
std::string_view ownerClass(std::string_view handler) {
    auto dot = handler.find('.');
    return dot == std::string_view::npos ? handler : handler.substr(0, dot);
}

std::string_view memberOf(std::string_view handler) {
    auto dot = handler.find('.');
    return dot == std::string_view::npos ? std::string_view{} : handler.substr(dot + 1);
}

// What the monkey sees of the scene after a frame.
struct SceneView {
    std::vector<ObjectId> buttons;  // active, interactable
    std::vector<ObjectId> fields;   // active input fields
    std::vector<Component*> managers;
    std::size_t objects = 0;
};

void walk(Object& o, bool parentActive, SceneView& v) {
    ++v.objects;
    const bool active = parentActive && o.activeSelf();
    if (active && o.button && o.button->interactable) v.buttons.push_back(o.id());
    if (active && o.inputField) v.fields.push_back(o.id());
    for (auto& c : o.components()) {
        std::string_view cls = c->className();
        if (cls == "samemanager" || cls == "eachmanager" || cls == "tournamentmanager") v.managers.push_back(c.get());
    }
    for (auto& child : o.children()) walk(*child, active, v);
}

// Checks the invariants after every frame (and after commands that run app code).
class Checker {
public:
    Checker(HeadlessBackend& backend, const MonkeyOptions& options) : backend_(backend), options_(options) {
        for (auto& k : options.prefKeys) keyTypes_[k.name] = k.isString;
    }

    void noteTap(Object& button) {
        for (auto& b : button.button->onClick) {
            std::string_view cls = ownerClass(b.handler);
            if (cls == "socialShare" || cls == "shareApp" || cls == "InterstitialAdScene") shareTapPending_ = true;
            pendingTaps_.emplace_back(memberOf(b.handler));
        }
    }

    void beforeFrame(float dt) {
        delivered_.swap(pendingTaps_);
        pendingTaps_.clear();
        if (shareTapPending_)
            shareAllowedUntilUs_ = backend_.clock().nowUs() + std::llround(double(dt) * 1e6) + kShareWindowUs;
        shareTapPending_ = false;
    }

    void afterFrame() {
        ++frames_;
        const std::string& screen = backend_.engine().currentScreen();
        justLoaded_ = screen != lastScreen_;
        lastScreen_ = screen;
        ++screenFrames_[screen];
        view_ = SceneView{};
        walk(backend_.engine().root(), true, view_);
        maxObjects_ = std::max(maxObjects_, view_.objects);
        const std::size_t sequences = backend_.engine().scheduler().size();
        maxSequences_ = std::max(maxSequences_, sequences);
        if (view_.objects > options_.maxObjects)
            fail("growth: live objects", std::to_string(view_.objects) + " live objects", "");
        if (sequences > options_.maxSequences)
            fail("growth: sequences", std::to_string(sequences) + " running sequences", "");
        for (Component* c : view_.managers) {
            if (c->className() == "tournamentmanager") checkTournament(*c);
            else checkGame(*c);
        }
        checkPrefs();
        checkJournal();
        delivered_.clear();
    }

    // After a command that ran app code outside a frame (relaunch, advert reports).
    void afterCommand() {
        checkPrefs();
        checkJournal();
    }

    void relaunched() {
        tournaments_.clear();
        view_ = SceneView{};
        walk(backend_.engine().root(), true, view_);
        afterCommand();
    }

    const std::optional<Violation>& violation() const { return violation_; }
    const SceneView& view() const { return view_; }
    std::size_t maxObjects() const { return maxObjects_; }
    std::size_t maxSequences() const { return maxSequences_; }
    std::uint64_t frames() const { return frames_; }
    // The last frame ended with a screen load: the new screen is not drawn yet.
    bool justLoaded() const { return justLoaded_; }
    // What the run reached, so a clean run can be judged.
    std::string coverage() const {
        std::string out;
        for (auto& [screen, n] : screenFrames_) out += (out.empty() ? "" : ", ") + screen + " " + std::to_string(n);
        return "frames by screen: " + out + "; flagged tournament frames " + std::to_string(flaggedFrames_) +
               ", paused " + std::to_string(pausedFrames_) + "; share and link lines " + std::to_string(shareLines_);
    }

private:
    void fail(std::string invariant, std::string detail, std::string expectLine) {
        if (violation_) return;
        if (std::find(options_.ignore.begin(), options_.ignore.end(), invariant) != options_.ignore.end()) return;
        violation_ = Violation{std::move(invariant), std::move(detail), std::move(expectLine)};
    }

    bool deliveredAny(std::initializer_list<std::string_view> names, std::string_view prefix = {}) const {
        for (auto& d : delivered_) {
            if (std::find(names.begin(), names.end(), d) != names.end()) return true;
            if (!prefix.empty() && d.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    void checkGame(Component& c) {
        FieldReader r{"start", "white", "black", "pause", "hourLabel1", "minLabel1", "secLabel1",
                      "hourLabel2", "minLabel2", "secLabel2"};
        c.describe(r);
        const std::string cls(c.className());
        if (r.get("start").value_or(0) && !r.get("pause").value_or(0) && r.get("white").value_or(0) &&
            r.get("black").value_or(0))
            fail("both clocks running", cls + ": white and black both run", "expect field " + cls + ".black false");
        for (const char* name : {"hourLabel1", "minLabel1", "secLabel1", "hourLabel2", "minLabel2", "secLabel2"}) {
            Object* o = r.object(name);
            if (!o || !o->label || !o->activeInHierarchy()) continue;
            if (!plainFigure(o->label->text))
                fail("malformed figure", cls + "." + name + " shows " + quoteText(o->label->text.substr(0, 40)), "");
        }
    }

    struct TournamentState {
        int r1 = 0, r2 = 0, m1 = 0, m2 = 0, flag = 0, paused = 0;
    };

    void checkTournament(Component& c) {
        FieldReader r{"remaining1", "remaining2", "moves1", "moves2", "flag", "paused", "clockLabel1", "clockLabel2"};
        c.describe(r);
        TournamentState now{r.get("remaining1").value_or(0), r.get("remaining2").value_or(0),
                            r.get("moves1").value_or(0),     r.get("moves2").value_or(0),
                            r.get("flag").value_or(0),       r.get("paused").value_or(0)};
        for (const char* name : {"clockLabel1", "clockLabel2"}) {
            Object* o = r.object(name);
            if (o && o->label && o->activeInHierarchy() && !clockFigure(o->label->text))
                fail("malformed figure",
                     std::string("tournamentmanager.") + name + " shows " + quoteText(o->label->text.substr(0, 40)), "");
        }
        const ObjectId id = c.object().id();
        auto it = tournaments_.find(id);
        if (it != tournaments_.end()) {
            const TournamentState& was = it->second;
            // A new game (restart) or an arbiter's correction may set any figure.
            const bool newGame = deliveredAny({"OnFlagRestartClick", "confirmationYesClick", "OnRestartClick"});
            const bool corrected = newGame || deliveredAny({"OnCorrectionOkClick"}, "correct");
            if (was.flag != 0 && !newGame &&
                (now.flag != was.flag || now.r1 != was.r1 || now.r2 != was.r2 || now.m1 != was.m1 || now.m2 != was.m2))
                fail("a flagged game changed",
                     "flag " + std::to_string(was.flag) + "->" + std::to_string(now.flag) + ", remaining " +
                         std::to_string(was.r1) + "/" + std::to_string(was.r2) + "->" + std::to_string(now.r1) + "/" +
                         std::to_string(now.r2) + ", moves " + std::to_string(was.m1) + "/" + std::to_string(was.m2) +
                         "->" + std::to_string(now.m1) + "/" + std::to_string(now.m2),
                     "expect field tournamentmanager.remaining1 " + std::to_string(was.r1));
            const bool fell1 = now.r1 < was.r1, fell2 = now.r2 < was.r2;
            if (!corrected && fell1 && fell2)
                fail("both clocks fell",
                     "remaining " + std::to_string(was.r1) + "/" + std::to_string(was.r2) + "->" +
                         std::to_string(now.r1) + "/" + std::to_string(now.r2),
                     "");
            // A tap may resume a paused game for part of the frame (No on a
            // question that held Escape opens again at once).
            if (delivered_.empty() && was.paused && now.paused && (fell1 || fell2))
                fail("a paused clock fell",
                     "remaining " + std::to_string(was.r1) + "/" + std::to_string(was.r2) + "->" +
                         std::to_string(now.r1) + "/" + std::to_string(now.r2),
                     "expect field tournamentmanager.remaining" + std::string(fell1 ? "1 " : "2 ") +
                         std::to_string(fell1 ? was.r1 : was.r2));
        }
        if (now.flag) ++flaggedFrames_;
        if (now.paused) ++pausedFrames_;
        if (tournaments_.size() > 8) tournaments_.clear();  // only the current screen's matters
        tournaments_[id] = now;
    }

    void checkPrefs() {
        const MemoryPreferenceStore* store = backend_.listablePrefs();
        if (!store) return;
        for (auto& [key, value] : store->ints()) {
            auto t = keyTypes_.find(key);
            if (store->hasString(key)) fail("preference type", key + " holds both an int and a string", "");
            else if (t != keyTypes_.end() && t->second)
                fail("preference type", key + " is a string key but holds an int", "expect pref missing " + key);
        }
        std::size_t bytes = 0;
        for (auto& [key, value] : store->strings()) {
            bytes += value.size();
            auto t = keyTypes_.find(key);
            if (t != keyTypes_.end() && !t->second)
                fail("preference type", key + " is an int key but holds a string", "expect pref missing " + key);
            if (!validString(key, value)) fail("preference not UTF-8", key + " holds invalid UTF-8", "");
        }
        if (bytes > (64u << 20)) fail("growth: preferences", std::to_string(bytes) + " bytes of string preferences", "");
    }

    // Long values are checked again only when their fingerprint changes: a
    // full pass over a megabyte every frame would dominate the run.
    bool validString(const std::string& key, const std::string& value) {
        if (value.size() < 4096) return validUtf8(value);
        std::uint64_t h = 1469598103934665603ull ^ value.size();
        for (std::size_t i = 0; i < value.size(); i += value.size() / 512 + 1)
            h = (h ^ static_cast<unsigned char>(value[i])) * 1099511628211ull;
        for (std::size_t i = value.size() - 64; i < value.size(); ++i)
            h = (h ^ static_cast<unsigned char>(value[i])) * 1099511628211ull;
        auto& known = checkedLong_[key];
        if (known == h) return true;
        if (!validUtf8(value)) return false;
        known = h;
        return true;
    }

    void checkJournal() {
        Journal& j = backend_.journal();
        const std::int64_t now = backend_.clock().nowUs();
        for (const std::string& line : j.lines()) {
            const bool shareLike = line.rfind("url open ", 0) == 0 || line.rfind("share ", 0) == 0;
            if (shareLike) ++shareLines_;
            if (shareLike && now > shareAllowedUntilUs_)
                fail("unasked share or link", "journal: " + quoteText(line.substr(0, 80)),
                     "expect no-journal " + quoteText(line.rfind("url", 0) == 0 ? "url open *" : "share *"));
        }
        j.clear();
    }

    HeadlessBackend& backend_;
    const MonkeyOptions& options_;
    std::unordered_map<std::string, bool> keyTypes_;
    std::unordered_map<std::string, std::uint64_t> checkedLong_;
    std::unordered_map<ObjectId, TournamentState> tournaments_;
    std::vector<std::string> pendingTaps_, delivered_;
    bool shareTapPending_ = false;
    std::int64_t shareAllowedUntilUs_ = 0;
    std::optional<Violation> violation_;
    SceneView view_;
    std::size_t maxObjects_ = 0, maxSequences_ = 0;
    std::uint64_t frames_ = 0;
    std::map<std::string, std::uint64_t> screenFrames_;
    std::string lastScreen_;
    bool justLoaded_ = false;
    std::uint64_t flaggedFrames_ = 0, pausedFrames_ = 0, shareLines_ = 0;
};

// The headless backend with the checks hooked into its frames.
class CheckedHost : public ScenarioHost {
public:
    explicit CheckedHost(const MonkeyOptions& options)
        : backend_(HeadlessOptions{options.registerScreens, {}, options.rasteriser, options.launchScreen}), checker_(backend_, options) {}

    Engine& engine() override { return backend_.engine(); }
    PreferenceStore& prefs() override { return backend_.prefs(); }
    std::optional<bool> hasPref(std::string_view key) override { return backend_.hasPref(key); }
    const MemoryPreferenceStore* listablePrefs() const override { return backend_.listablePrefs(); }
    Journal& journal() override { return backend_.journal(); }

    std::string launch() override {
        std::string r = backend_.launch();
        checker_.relaunched();
        return r;
    }
    std::string relaunch() override {
        std::string r = backend_.relaunch();
        checker_.relaunched();
        return r;
    }
    std::string load(const std::string& screen) override { return backend_.load(screen); }
    std::string setScreenSize(int w, int h) override { return backend_.setScreenSize(w, h); }
    std::string setDevice(bool onDevice) override { return backend_.setDevice(onDevice); }
    std::string adEvent(AdEvent event, const std::string& error, int number) override {
        std::string r = backend_.adEvent(event, error, number);
        checker_.afterCommand();
        return r;
    }
    std::string screenshot(const std::string& pngPath) override { return backend_.screenshot(pngPath); }

    void runFrame(float dt) override {
        if (backend_.ended()) return;
        checker_.beforeFrame(dt);
        backend_.runFrame(dt);
        checker_.afterFrame();
    }
    bool ended() const override { return backend_.ended(); }

    void tap(Object& button) override {
        if (button.button) checker_.noteTap(button);
        backend_.tap(button);
    }
    void type(Object& field, const std::string& text) override { backend_.type(field, text); }
    void setFocus(bool focused) override { backend_.setFocus(focused); }
    void setKey(std::string_view key, bool held) override { backend_.setKey(key, held); }
    void setNetwork(bool reachable) override { backend_.setNetwork(reachable); }

    HeadlessBackend& backend() { return backend_; }
    Checker& checker() { return checker_; }

private:
    HeadlessBackend backend_;
    Checker checker_;
};

// One run of scenario lines against a fresh checked backend.
class Replay {
public:
    explicit Replay(const MonkeyOptions& options)
        : host_(options), runner_(host_, {[this](const std::string& l) { refused_ = l; }, [](const std::string&) {}}) {}

    // False when the driver refused the line.
    bool execute(const std::string& line) {
        Scenario sc = parseScenario(line, "monkey");
        for (const Command& c : sc.commands) runner_.execute(c);
        return refused_.empty();
    }
    const std::string& refused() const { return refused_; }
    CheckedHost& host() { return host_; }
    const std::optional<Violation>& violation() { return host_.checker().violation(); }

private:
    CheckedHost host_;
    ScenarioRunner runner_;
    std::string refused_;
};

struct HostileText {
    const char* what;
    std::string text;
};

const std::vector<HostileText>& hostileTexts() {
    static const std::vector<HostileText> table = [] {
        std::vector<HostileText> t;
        t.push_back({"invalid UTF-8", "\xff\xfe" "abc\x80\xc3"});
        t.push_back({"overlong and surrogate", "\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80"});
        t.push_back({"truncated sequence", "Magnus\xe2\x82"});
        t.push_back({"1 MB", std::string(1u << 20, 'W')});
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

// Makes the next event from what the current screen offers.
class Generator {
public:
    Generator(std::uint64_t seed, const MonkeyOptions& options)
        : rng_(seed), windowSafe_(options.windowSafe), reachable_(options.reachable) {}

    std::string next(CheckedHost& host) {
        if (host.ended()) return windowSafe_ ? std::string() : "relaunch";
        const SceneView& v = host.checker().view();
        // In the window a screen loaded at the end of a frame is drawn in the
        // next one; until then a pointer finds nothing of it.
        if (windowSafe_ && host.checker().justLoaded()) return frameLine(v);
        const int roll = uniform(0, 999);
        if (roll < 440) {
            if (std::string t = tapLine(host, v); !t.empty()) return t;
        } else if (roll < 490) {
            if (std::string t = typeLine(host, v); !t.empty()) return t;
        } else if (roll < 510) {
            escapeHeld_ = !escapeHeld_;
            return escapeHeld_ ? "key escape down" : "key escape up";
        } else if (roll < 525) {
            focus_ = !focus_;
            return focus_ ? "focus on" : "focus off";
        } else if (roll < 540 && !windowSafe_) {
            network_ = !network_;
            return network_ ? "network on" : "network off";
        } else if (roll < 585) {
            if (std::string a = adLine(host); !a.empty()) return a;
        } else if (roll < 592) {
            return sizeLine();
        } else if (roll < 595 && !windowSafe_) {
            return "relaunch";
        } else if (roll < 640) {
            return dtLine();
        }
        return frameLine(v);
    }

    // A fast repeat of the last tap (several presses in one frame).
    int repeats() { return uniform(0, 99) < 8 ? uniform(1, 4) : 0; }

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // How the scenario addresses an object: its first binding's handler, else
    // its layout path; empty when neither comes back to this very object.
    static std::string address(Engine& engine, Object& o, bool field) {
        const auto& bindings = field ? o.inputField->onEdit : o.button->onClick;
        if (!bindings.empty()) {
            Target t;
            if (resolveTarget(engine, bindings.front().handler, t).empty() && t.kind == Target::Handler &&
                (field ? findBoundField(engine, *t.component, t.member) : findBoundButton(engine, *t.component, t.member)) == &o)
                return bindings.front().handler;
        }
        std::string path = o.path();
        Target t;
        if (path.find_first_of(" \t\"") == std::string::npos && resolveTarget(engine, path, t).empty() &&
            t.kind == Target::ObjectTarget && t.object == &o)
            return path;
        return {};
    }

    std::string tapLine(CheckedHost& host, const SceneView& v) {
        Engine& engine = host.engine();
        if (v.buttons.empty()) return {};
        // The players' buttons and Start are what a game is made of: weighted
        // up. A share encodes a full-screen PNG, the cost of a thousand
        // frames: weighted down.
        std::vector<double> weights;
        weights.reserve(v.buttons.size());
        for (ObjectId id : v.buttons) {
            Object* o = engine.find(id);
            double w = 1;
            if (o && o->button && !o->button->onClick.empty()) {
                std::string_view h = o->button->onClick.front().handler;
                std::string_view m = memberOf(h), cls = ownerClass(h);
                if (m == "OnPlayer1Click" || m == "OnPlayer2Click") w = 12;
                else if (m == "OnStartClick") w = 4;
                else if (cls == "socialShare" || cls == "shareApp") w = 0.03;
            }
            weights.push_back(w);
        }
        std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
        for (int attempt = 0; attempt < 4; ++attempt) {
            Object* o = engine.find(v.buttons[pick(rng_)]);
            if (!o || !o->button) continue;
            if (windowSafe_ && reachable_ &&
                !reachable_(engine, *o, host.backend().display().width(), host.backend().display().height()))
                continue;
            // The window cannot relaunch: a quit there ends the run, so it confirms no question.
            if (windowSafe_ && !o->button->onClick.empty() &&
                memberOf(o->button->onClick.front().handler) == "confirmationYesClick")
                continue;
            std::string a = address(engine, *o, false);
            if (!a.empty()) return "tap " + a;
        }
        return {};
    }

    std::string typeLine(CheckedHost& host, const SceneView& v) {
        Engine& engine = host.engine();
        if (v.fields.empty()) return {};
        Object* o = engine.find(v.fields[std::size_t(uniform(0, int(v.fields.size()) - 1))]);
        if (!o || !o->inputField) return {};
        if (windowSafe_ && reachable_ &&
            !reachable_(engine, *o, host.backend().display().width(), host.backend().display().height()))
            return {};
        std::string a = address(engine, *o, true);
        if (a.empty()) return {};
        const auto& table = hostileTexts();
        const HostileText& h = table[std::size_t(uniform(0, int(table.size()) - 1))];
        // A megabyte costs; it comes up a tenth as often as the others.
        if (h.text.size() > 100000 && uniform(0, 9) != 0) return "type " + a + " \"Anna\"";
        return "type " + a + " " + quoteText(h.text);
    }

    std::string adLine(CheckedHost& host) {
        if (windowSafe_) return {};
        const std::size_t count = std::size_t(host.backend().ads().created());
        if (count == 0) return {};
        static const char* kEvents[] = {"loaded", "impression", "clicked", "closed", "destroyed", "failed"};
        std::string line = std::string("ad ") + kEvents[uniform(0, 5)];
        if (line == "ad failed") line += uniform(0, 1) ? " \"No fill\"" : " \"\"";
        const int which = uniform(0, 9);
        if (which < 3) line += " " + std::to_string(uniform(1, int(count)));
        else if (which < 5) line += " *";
        return line;
    }

    std::string sizeLine() {
        static const std::pair<int, int> kSizes[] = {{540, 960}, {960, 540}, {320, 480}, {1920, 1080}, {1080, 1920},
                                                     {1, 1},     {100, 2000}, {2000, 100}, {800, 800}};
        if (windowSafe_) {
            static const std::pair<int, int> kFits[] = {{540, 960}, {960, 540}, {320, 480}, {800, 600}, {200, 900}};
            auto [w, h] = kFits[uniform(0, int(std::size(kFits)) - 1)];
            return "screen-size " + std::to_string(w) + " " + std::to_string(h);
        }
        if (uniform(0, 3) == 0) return "screen-size " + std::to_string(uniform(1, 2048)) + " " + std::to_string(uniform(1, 2048));
        auto [w, h] = kSizes[uniform(0, int(std::size(kSizes)) - 1)];
        return "screen-size " + std::to_string(w) + " " + std::to_string(h);
    }

    std::string dtLine() {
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

    std::string frameLine(const SceneView& v) {
        const int r = uniform(0, 99);
        // On a game screen, now and then a long stretch, so clocks run out and flags fall.
        if (!windowSafe_ && !v.managers.empty() && r < 3) return "frame 200";
        if (r < 75) return "frame";
        return "frame " + std::to_string(uniform(2, r < 95 || windowSafe_ ? 10 : 60));
    }

    std::mt19937_64 rng_;
    bool windowSafe_;
    std::function<bool(Engine&, Object&, int, int)> reachable_;
    bool escapeHeld_ = false, focus_ = true, network_ = true;
};

std::string describeViolation(const Violation& v) { return v.invariant + ": " + v.detail; }

// An event line, shared: the few long hostile texts are held once however
// often they are typed, so a long run's history stays small.
using Line = std::shared_ptr<const std::string>;
using Lines = std::vector<Line>;

class LineStore {
public:
    Line make(std::string text) {
        if (text.size() < 256) return std::make_shared<const std::string>(std::move(text));
        auto it = long_.find(text);
        if (it != long_.end()) return it->second;
        Line l = std::make_shared<const std::string>(text);
        long_.emplace(std::move(text), l);
        return l;
    }

private:
    std::unordered_map<std::string, Line> long_;
};

// Replays `lines`; true when it breaks the same invariant and the driver
// accepted every line.
bool reproduces(const Lines& lines, const std::string& invariant, const MonkeyOptions& options) {
    Replay r(options);
    for (const Line& line : lines) {
        if (!r.execute(*line)) return false;
        if (r.violation()) return r.violation()->invariant == invariant;
    }
    return false;
}

// Delta debugging (ddmin) over the lines after the leading `launch`.
Lines shrink(const Lines& lines, const std::string& invariant,
                                const MonkeyOptions& options, std::FILE* log) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.shrinkSeconds);
    Lines body(lines.begin() + 1, lines.end());
    auto with = [&](const Lines& b) {
        Lines all{lines.front()};
        all.insert(all.end(), b.begin(), b.end());
        return all;
    };
    int replays = 0;
    // Most faults need only the last few steps: try ever longer tails first,
    // each a short replay, before the chunk-wise search.
    for (std::size_t tail = 8; tail < body.size() && Clock::now() < deadline; tail *= 2) {
        Lines last(body.end() - std::ptrdiff_t(tail), body.end());
        ++replays;
        if (reproduces(with(last), invariant, options)) {
            body = std::move(last);
            break;
        }
    }
    std::size_t n = 2;
    while (body.size() >= 2 && Clock::now() < deadline) {
        const std::size_t chunk = (body.size() + n - 1) / n;
        bool reduced = false;
        for (std::size_t start = 0; start < body.size() && Clock::now() < deadline; start += chunk) {
            Lines complement(body.begin(), body.begin() + std::ptrdiff_t(start));
            complement.insert(complement.end(), body.begin() + std::ptrdiff_t(std::min(body.size(), start + chunk)),
                              body.end());
            ++replays;
            if (reproduces(with(complement), invariant, options)) {
                body = std::move(complement);
                n = std::max<std::size_t>(n - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (n >= body.size()) break;
            n = std::min(body.size(), n * 2);
        }
    }
    std::fprintf(log, "monkey: shrunk to %zu events in %d replays%s\n", body.size() + 1, replays,
                 Clock::now() < deadline ? "" : " (time budget used up)");
    return with(body);
}

bool writeScenario(const std::string& path, const Lines& lines, const Violation& v,
                   std::uint64_t seed, std::uint64_t event) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# The monkey, seed " << seed << ", event " << event << ": " << v.invariant << ".\n";
    out << "# " << v.detail << "\n";
    for (const Line& l : lines) out << *l << "\n";
    if (!v.expectLine.empty()) out << v.expectLine << "\n";
    else out << "# Broken invariant, not expressible as an expect line: " << v.invariant << ".\n";
    return bool(out);
}

struct RunOutcome {
    int status = 0;
    Lines lines;
};

RunOutcome runEvents(std::uint64_t seed, std::uint64_t events, const MonkeyOptions& options, std::FILE* log) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    RunOutcome out;
    Replay run(options);
    Generator gen(seed, options);
    // Every line is kept: the store outlives relaunches, so the shrinking
    // starts from the whole list.
    Lines& lines = out.lines;
    LineStore store;
    auto execute = [&](std::string text, std::uint64_t event) -> bool {
        lines.push_back(store.make(std::move(text)));
        const std::string& line = *lines.back();
        if (!run.execute(line)) {
            std::fprintf(log, "monkey: seed %llu, event %llu: the driver refused `%s`: %s\n",
                         (unsigned long long)seed, (unsigned long long)event, line.substr(0, 80).c_str(),
                         run.refused().c_str());
            out.status = 3;
            return false;
        }
        if (const auto& v = run.violation()) {
            std::fprintf(log, "monkey: seed %llu, event %llu: %s\n", (unsigned long long)seed,
                         (unsigned long long)event, describeViolation(*v).c_str());
            std::fflush(log);
            out.status = 1;
            return false;
        }
        return true;
    };
    // The window's real advert SDK would cover the screen at its own times:
    // offline, neither side loads one.
    if (options.windowSafe && !execute("network off", 0)) return out;
    if (!execute("launch", 0)) return out;
    std::uint64_t event = 1;
    while (event <= events) {
        std::string line = gen.next(run.host());
        if (line.empty()) break;  // the app quit and the window cannot relaunch it
        const bool tap = line.rfind("tap ", 0) == 0;
        if (!execute(line, event++)) break;
        if (tap)
            for (int k = gen.repeats(); k > 0 && event <= events; --k)
                if (!execute(line, event++)) break;
        if (out.status) break;
    }
    const double secs = std::chrono::duration<double>(Clock::now() - began).count();
    const Checker& c = run.host().checker();
    std::fprintf(log,
                 "monkey: seed %llu: %llu events, %llu frames in %.2f s (%.0f events/s); most live objects %zu, "
                 "most sequences %zu\n",
                 (unsigned long long)seed, (unsigned long long)(event - 1), (unsigned long long)c.frames(), secs,
                 secs > 0 ? double(event - 1) / secs : 0.0, c.maxObjects(), c.maxSequences());
    std::fprintf(log, "monkey: %s\n", c.coverage().c_str());
    if (out.status == 1) {
        const Violation v = *run.violation();
        Lines shortest = shrink(lines, v.invariant, options, log);
        // The shortest list's own figures go into the file.
        Violation shown = v;
        {
            Replay again(options);
            for (const Line& l : shortest)
                if (!again.execute(*l) || again.violation()) break;
            if (again.violation()) shown = *again.violation();
        }
        const std::string path =
            options.outPath.empty() ? "monkey-" + std::to_string(seed) + ".tws" : options.outPath;
        if (writeScenario(path, shortest, shown, seed, event - 1))
            std::fprintf(log, "monkey: the shortest failing list (%zu events) is in %s\n", shortest.size(), path.c_str());
        else
            std::fprintf(log, "monkey: cannot write %s\n", path.c_str());
    }
    return out;
}

}  // namespace

bool monkeyValidUtf8(std::string_view text) { return validUtf8(text); }
bool monkeyPlainFigure(std::string_view text) { return plainFigure(text); }
bool monkeyClockFigure(std::string_view text) { return clockFigure(text); }

int runMonkey(std::uint64_t seed, std::uint64_t events, const MonkeyOptions& options, std::FILE* log) {
    return runEvents(seed, events, options, log).status;
}

int replayMonkeyFile(const std::string& path, const MonkeyOptions& options, std::FILE* log) {
    Scenario sc;
    std::string error;
    if (!loadScenarioFile(path, sc, error)) {
        std::fprintf(log, "%s\n", error.c_str());
        return 2;
    }
    Replay r(options);
    for (const Command& c : sc.commands) {
        if (c.words.empty() || c.words.front().text == "expect") continue;
        if (!r.execute(c.source)) {
            std::fprintf(log, "%s:%d: the driver refused it: %s\n", path.c_str(), c.line, r.refused().c_str());
            return 3;
        }
        if (r.violation()) {
            std::fprintf(log, "%s:%d: %s\n", path.c_str(), c.line, describeViolation(*r.violation()).c_str());
            return 1;
        }
    }
    std::fprintf(log, "%s: no invariant broken\n", path.c_str());
    return 0;
}

int writeMonkeyScript(std::uint64_t seed, std::uint64_t events, const MonkeyOptions& options, std::FILE* out,
                      std::FILE* log) {
    MonkeyOptions safe = options;
    safe.windowSafe = true;
    RunOutcome r = runEvents(seed, events, safe, log);
    std::fprintf(out, "# The monkey through the window, seed %llu (%zu events).\n", (unsigned long long)seed,
                 r.lines.size());
    for (const Line& l : r.lines) {
        std::fwrite(l->data(), 1, l->size(), out);
        std::fputc('\n', out);
    }
    return r.status == 0 ? 0 : 1;
}

}  // namespace tw
