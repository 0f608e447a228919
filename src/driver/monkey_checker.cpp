/*
 * Judges a headless run by reading the scene and the backend after each frame, and keeps the first
 * broken invariant as the violation. A tap goes in through noteTap, is handed over by beforeFrame,
 * and excuses certain changes in the checks of the afterFrame that follows, so the three must be
 * called in that order around a frame. Tournament figures are compared with those remembered from
 * the frame before, while preferences and the journal are judged as they stand. The text and scene
 * readers are free functions and keep no state.
 */
#include "driver/monkey_checker.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "backends/headless/journal_text.h"

namespace tw {

namespace {

constexpr std::int64_t kShareWindowUs = 5'000'000;  // a share may follow its tap by this much

bool digits(std::string_view s, std::size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Searches depth first and gives up on a whole branch at an inactive object, so an active button
// under a hidden panel does not count.
bool anyButton(Object& o, const std::function<bool(Object&)>& hittable) {
    if (!o.activeSelf()) return false;
    if (o.button && o.button->interactable && hittable(o)) return true;
    for (auto& child : o.children())
        if (anyButton(*child, hittable)) return true;
    return false;
}

// Reads the few described members the checks need; names may be temporaries.
class FieldReader : public Inspector {
public:
    // The reader keeps only a reference to the wanted names, so the vector passed in must outlive
    // it; a temporary vector would leave it dangling.
    explicit FieldReader(const std::vector<std::string_view>& wanted) : wanted_(wanted) {}
    void ref(std::string_view name, Object* target) override {
        if (want(name)) refs_.emplace_back(std::string(name), target);
    }
    void handler(std::string_view, std::function<void()>) override {}
    void field(std::string_view name, bool& v) override {
        // A bool is stored as 0 or 1 beside the ints, so get() serves both types from one list.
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
    // Null comes back both for a name that was not described and for a reference that is described
    // but unset, so callers test the result before using it.
    Object* object(std::string_view name) const {
        for (auto& [n, o] : refs_)
            if (n == name) return o;
        return nullptr;
    }

private:
    bool want(std::string_view name) const {
        return std::find(wanted_.begin(), wanted_.end(), name) != wanted_.end();
    }
    const std::vector<std::string_view>& wanted_;
    std::vector<std::pair<std::string, Object*>> refs_;
    std::vector<std::pair<std::string, int>> ints_;
};

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool monkeyValidUtf8(std::string_view s) {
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
        // The lead byte gives the length, the first payload bits and the smallest code point that
        // needs that length. A stray continuation byte such as 0x80 fits none of the patterns and
        // is refused.
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
        else return false;
        // This must come before the loop below, which reads len - 1 more bytes. In
        // "Magnus\xe2\x82" the lead byte is at 6 and asks for 3 bytes, but the text ends at 8, so
        // it is refused.
        if (i + std::size_t(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The shape can be right and the value still wrong: C0 AF decodes to 0x2F, below the
        // minimum 0x80 for two bytes; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives
        // 0x110000, above the last code point.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(len);
    }
    return true;
}

// "-12", "07": an optional minus and at least one digit.
bool monkeyPlainFigure(std::string_view s) {
    // One minus is taken off before the digits are looked at, so "-" alone leaves nothing and
    // fails, as does "--5".
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "H:MM:SS", "M:SS" or "S.t".
bool monkeyClockFigure(std::string_view s) {
    // A dot settles the form: exactly one digit on each side, so "9.5" passes while "10.5" and
    // ".5" fail.
    if (auto dot = s.find('.'); dot != std::string_view::npos) {
        std::string_view whole = s.substr(0, dot);
        return !whole.empty() && whole.size() <= 1 && digits(whole, whole.size()) && digits(s.substr(dot + 1), 1);
    }
    auto c1 = s.find(':');
    if (c1 == std::string_view::npos || c1 == 0) return false;
    std::string_view head = s.substr(0, c1), rest = s.substr(c1 + 1);
    if (!digits(head, head.size())) return false;
    // A second colon means hours, which may have any number of digits. Each part is known to be
    // two digits before it is compared, so the text comparison with "60" orders like the numbers:
    // "1:59:59" passes, "1:60:00" does not.
    if (auto c2 = rest.find(':'); c2 != std::string_view::npos)
        return digits(rest.substr(0, c2), 2) && digits(rest.substr(c2 + 1), 2) && rest.substr(0, c2) < "60" &&
               rest.substr(c2 + 1) < "60";
    // Without hours the minutes must stay below 60, so "59:59" passes and "75:00" fails. The size
    // test comes before std::stoi and keeps a long run of digits from overflowing it.
    return digits(rest, 2) && rest < "60" && head.size() <= 2 && std::stoi(std::string(head)) < 60;
}

// Splits at the first dot; a handler without one is all component, and handlerMember then gives an
// empty view. Both results point into the caller's text and live no longer than it does.
std::string_view handlerComponent(std::string_view handler) {
    auto dot = handler.find('.');
    return dot == std::string_view::npos ? handler : handler.substr(0, dot);
}

std::string_view handlerMember(std::string_view handler) {
    auto dot = handler.find('.');
    return dot == std::string_view::npos ? std::string_view{} : handler.substr(dot + 1);
}

// The options are held by reference and the member lists are views into their strings, so the
// options must outlive the checker and those names must not change while it runs.
MonkeyChecker::MonkeyChecker(HeadlessBackend& backend, const MonkeyOptions& options)
    : backend_(backend), options_(options), app_(options.app) {
    for (auto& k : app_.prefKeys) keyTypes_[k.name] = k.isString;
    const MonkeyApp::TwoClockGame& g = app_.twoClockGame;
    gameMembers_ = {g.started, g.whiteRuns, g.blackRuns, g.paused};
    gameMembers_.insert(gameMembers_.end(), g.figureLabels.begin(), g.figureLabels.end());
    const MonkeyApp::Tournament& t = app_.tournament;
    tournamentMembers_ = {t.remaining1, t.remaining2, t.moves1, t.moves2, t.flag, t.paused};
    tournamentMembers_.insert(tournamentMembers_.end(), t.clockLabels.begin(), t.clockLabels.end());
}

// Every binding of the button is noted, not just the first, since any of them may excuse a change
// or open a link. The button must have its button part; it is read without a test.
void MonkeyChecker::noteTap(Object& button) {
    for (auto& b : button.button->onClick) {
        if (contains(app_.linkComponents, handlerComponent(b.handler))) shareTapPending_ = true;
        pendingTaps_.emplace_back(handlerMember(b.handler));
    }
}

void MonkeyChecker::beforeFrame(float dt) {
    // The swap makes the taps noted since the last frame the delivered ones; clearing afterwards
    // drops what the swap left in the pending list.
    delivered_.swap(pendingTaps_);
    pendingTaps_.clear();
    // The deadline counts from the end of the coming frame: with the clock at 2 s and a dt of 0.5
    // the share may come until 7.5 s. Without a new link tap the earlier deadline stands.
    if (shareTapPending_)
        shareAllowedUntilUs_ = backend_.clock().nowUs() + std::llround(double(dt) * 1e6) + kShareWindowUs;
    shareTapPending_ = false;
}

std::string monkeyAdvertOnTop(Engine& engine, const std::function<bool(Object&)>& hittable) {
    if (!engine.suspended()) return {};
    Object* advert = engine.find(engine.suspendedBy());
    if (!advert) return {};  // gone: the engine resumes at the next frame
    if (!advert->activeInHierarchy()) return "the advert that pauses the app is hidden";
    // The loop keeps overwriting top, so it ends on the last active child of the root. The advert
    // must be that very child; one nested deeper fails even if its ancestor is on top.
    Object* top = nullptr;
    for (auto& child : engine.root().children())
        if (child->activeSelf()) top = child.get();
    if (advert->parent() != &engine.root() || top != advert)
        return "the advert that pauses the app is under " +
               (top ? "\"" + top->name() + "\"" : std::string("nothing"));
    if (!anyButton(*advert, hittable)) return "the advert that pauses the app has no button a tap can reach";
    return {};
}

// The scene is scanned again before the components are checked, because the view holds plain
// pointers to them. The delivered taps are cleared last, since checkTournament still asks which
// taps this frame carried.
void MonkeyChecker::afterFrame() {
    ++frames_;
    const std::string& screen = backend_.engine().currentScreen();
    // A change of the screen's name counts as a load. The remembered name starts empty, so the
    // first frame on a named screen counts as one too.
    justLoaded_ = screen != lastScreen_;
    lastScreen_ = screen;
    ++screenFrames_[screen];
    view_ = monkeyScanScene(backend_.engine(), app_);
    maxObjects_ = std::max(maxObjects_, view_.objects);
    const std::size_t sequences = backend_.engine().scheduler().size();
    maxSequences_ = std::max(maxSequences_, sequences);
    if (view_.objects > options_.maxObjects)
        fail("growth: live objects", std::to_string(view_.objects) + " live objects", "");
    if (sequences > options_.maxSequences)
        fail("growth: sequences", std::to_string(sequences) + " running sequences", "");
    for (Component* c : view_.managers) {
        if (c->className() == app_.tournament.component) checkTournament(*c);
        else checkGame(*c);
    }
    // With every button taken as hittable, only the active and interactable tests in anyButton
    // remain.
    if (std::string wrong = monkeyAdvertOnTop(backend_.engine(), [](Object&) { return true; }); !wrong.empty())
        fail("advert not on top", wrong, "");
    checkPrefs();
    checkJournal();
    delivered_.clear();
}

void MonkeyChecker::afterCommand() {
    checkPrefs();
    checkJournal();
}

void MonkeyChecker::relaunched() {
    // The remembered figures belong to the game before the relaunch; compared with a fresh one
    // they would report changes that no play made.
    tournaments_.clear();
    view_ = monkeyScanScene(backend_.engine(), app_);
    afterCommand();
}

std::string MonkeyChecker::coverage() const {
    std::string out;
    for (auto& [screen, n] : screenFrames_) out += (out.empty() ? "" : ", ") + screen + " " + std::to_string(n);
    return "frames by screen: " + out + "; flagged tournament frames " + std::to_string(flaggedFrames_) +
           ", paused " + std::to_string(pausedFrames_) + "; share and link lines " + std::to_string(shareLines_);
}

// Only the first violation is kept, so later ones, often its consequences, cannot replace it. An
// ignored invariant returns before it is stored and leaves the place free for another.
void MonkeyChecker::fail(std::string invariant, std::string detail, std::string expectLine) {
    if (violation_) return;
    if (std::find(options_.ignore.begin(), options_.ignore.end(), invariant) != options_.ignore.end()) return;
    violation_ = MonkeyViolation{std::move(invariant), std::move(detail), std::move(expectLine)};
}

bool MonkeyChecker::deliveredAny(const std::vector<std::string>& names, std::string_view prefix) const {
    for (auto& d : delivered_) {
        if (contains(names, d)) return true;
        // An empty prefix would match every tap and so excuse every change; it is skipped for that
        // reason.
        if (!prefix.empty() && d.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

namespace {
// Each object counts towards growth, hidden or not, and controllers are collected even when
// inactive. Buttons and fields need every ancestor active, which is what parentActive carries
// down.
void scan(Object& o, bool parentActive, const MonkeyApp& app, MonkeySceneView& view) {
    ++view.objects;
    const bool active = parentActive && o.activeSelf();
    if (active && o.button && o.button->interactable) view.buttons.push_back(o.id());
    if (active && o.inputField) view.fields.push_back(o.id());
    for (auto& c : o.components()) {
        std::string_view cls = c->className();
        if (cls == app.tournament.component || contains(app.twoClockGame.components, cls))
            view.managers.push_back(c.get());
    }
    for (auto& child : o.children()) scan(*child, active, app, view);
}
}  // namespace

MonkeySceneView monkeyScanScene(Engine& engine, const MonkeyApp& app) {
    MonkeySceneView view;
    scan(engine.root(), true, app, view);
    return view;
}

std::optional<int> monkeyIntField(Component& c, std::string_view name) {
    // The list needs a name of its own here because the reader refers to it until the last get().
    const std::vector<std::string_view> wanted{name};
    FieldReader r(wanted);
    c.describe(r);
    return r.get(name);
}

void MonkeyChecker::checkGame(Component& c) {
    const MonkeyApp::TwoClockGame& g = app_.twoClockGame;
    FieldReader r(gameMembers_);
    c.describe(r);
    const std::string cls(c.className());
    // A member the component does not describe reads as 0, so a misspelt name in MonkeyApp makes
    // this check pass silently instead of failing.
    if (r.get(g.started).value_or(0) && !r.get(g.paused).value_or(0) && r.get(g.whiteRuns).value_or(0) &&
        r.get(g.blackRuns).value_or(0))
        fail("both clocks running", cls + ": white and black both run",
             "expect field " + cls + "." + g.blackRuns + " false");
    for (const std::string& name : g.figureLabels) {
        Object* o = r.object(name);
        // Labels that are missing or not visible are passed over; only text on show has to be a
        // plain figure.
        if (!o || !o->label || !o->activeInHierarchy()) continue;
        if (!monkeyPlainFigure(o->label->text))
            fail("malformed figure", cls + "." + name + " shows " + quoteText(o->label->text.substr(0, 40)), "");
    }
}

void MonkeyChecker::checkTournament(Component& c) {
    const MonkeyApp::Tournament& t = app_.tournament;
    FieldReader r(tournamentMembers_);
    c.describe(r);
    // The order must match the fields of TournamentState: both remaining times, both move counts,
    // the flag, then paused.
    TournamentState now{r.get(t.remaining1).value_or(0), r.get(t.remaining2).value_or(0),
                        r.get(t.moves1).value_or(0),     r.get(t.moves2).value_or(0),
                        r.get(t.flag).value_or(0),       r.get(t.paused).value_or(0)};
    for (const std::string& name : t.clockLabels) {
        Object* o = r.object(name);
        if (o && o->label && o->activeInHierarchy() && !monkeyClockFigure(o->label->text))
            fail("malformed figure", t.component + "." + name + " shows " + quoteText(o->label->text.substr(0, 40)),
                 "");
    }
    const ObjectId id = c.object().id();
    auto it = tournaments_.find(id);
    // A controller seen for the first time has nothing to be compared with; its figures are only
    // stored below.
    if (it != tournaments_.end()) {
        const TournamentState& was = it->second;
        // A new game (restart) or an arbiter's correction may set any figure.
        const bool newGame = deliveredAny(t.newGameTaps);
        // A new game also counts as a correction, but not the other way round: a correction
        // excuses both clocks falling, yet leaves a flagged game bound to its figures.
        const bool corrected = newGame || deliveredAny(t.correctionTaps, t.correctionTapPrefix);
        if (was.flag != 0 && !newGame &&
            (now.flag != was.flag || now.r1 != was.r1 || now.r2 != was.r2 || now.m1 != was.m1 || now.m2 != was.m2))
            fail("a flagged game changed",
                 "flag " + std::to_string(was.flag) + "->" + std::to_string(now.flag) + ", remaining " +
                     std::to_string(was.r1) + "/" + std::to_string(was.r2) + "->" + std::to_string(now.r1) + "/" +
                     std::to_string(now.r2) + ", moves " + std::to_string(was.m1) + "/" + std::to_string(was.m2) +
                     "->" + std::to_string(now.m1) + "/" + std::to_string(now.m2),
                 "expect field " + t.component + "." + t.remaining1 + " " + std::to_string(was.r1));
        // From 300/300 a frame may lead to 299/300 or 300/299, but 299/299 means both clocks fell.
        // A rising figure counts as no fall.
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
                 "expect field " + t.component + "." + (fell1 ? t.remaining1 : t.remaining2) + " " +
                     std::to_string(fell1 ? was.r1 : was.r2));
    }
    if (now.flag) ++flaggedFrames_;
    if (now.paused) ++pausedFrames_;
    // This bounds the map over a long run. The current figures are stored right after, so the next
    // frame can still be compared.
    if (tournaments_.size() > 8) tournaments_.clear();  // only the current screen's matters
    tournaments_[id] = now;
}

void MonkeyChecker::checkPrefs() {
    const MemoryPreferenceStore* store = backend_.listablePrefs();
    if (!store) return;
    for (auto& [key, value] : store->ints()) {
        auto t = keyTypes_.find(key);
        // The clash of types applies to every key; the test against the declared type applies only
        // to keys the app listed.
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
    // The total covers the string values, not their keys, and fails only above 67,108,864 bytes.
    if (bytes > (64u << 20)) fail("growth: preferences", std::to_string(bytes) + " bytes of string preferences", "");
}

// Long values are checked again only when their fingerprint changes: a full
// pass over a megabyte every frame would dominate the run.
bool MonkeyChecker::validString(const std::string& key, const std::string& value) {
    // Short values get the full pass each time. The limit also guarantees that size() - 64 below
    // cannot wrap around.
    if (value.size() < 4096) return monkeyValidUtf8(value);
    std::uint64_t h = 1469598103934665603ull ^ value.size();
    // The step takes at most 512 samples across the value: 1 MB gives a step of 2049 and 512
    // samples. The last 64 bytes are then added in full, and the size is already mixed into the
    // start value.
    for (std::size_t i = 0; i < value.size(); i += value.size() / 512 + 1)
        h = (h ^ static_cast<unsigned char>(value[i])) * 1099511628211ull;
    for (std::size_t i = value.size() - 64; i < value.size(); ++i)
        h = (h ^ static_cast<unsigned char>(value[i])) * 1099511628211ull;
    auto& known = checkedLong_[key];
    if (known == h) return true;
    // The fingerprint is stored only after a full pass succeeds, so an invalid value is decoded
    // again and fails again at the next check.
    if (!monkeyValidUtf8(value)) return false;
    known = h;
    return true;
}

void MonkeyChecker::checkJournal() {
    Journal& j = backend_.journal();
    const std::int64_t now = backend_.clock().nowUs();
    for (const std::string& line : j.lines()) {
        const bool shareLike = line.rfind("url open ", 0) == 0 || line.rfind("share ", 0) == 0;
        if (shareLike) ++shareLines_;
        // A line is judged by the clock at the time of this check, and one exactly on the deadline
        // still passes.
        if (shareLike && now > shareAllowedUntilUs_)
            fail("unasked share or link", "journal: " + quoteText(line.substr(0, 80)),
                 "expect no-journal " + quoteText(line.rfind("url", 0) == 0 ? "url open *" : "share *"));
    }
    // Clearing makes each line count once; otherwise an allowed share would be judged again on
    // later frames and fail once the deadline had passed.
    j.clear();
}

}  // namespace tw
