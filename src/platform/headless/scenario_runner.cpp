/*
 * Carries out the commands of a scenario one by one against a ScenarioHost and counts what passed
 * and what failed. run() hands the commands to execute(), which sends an expect line to
 * runExpect() and the rest to dispatch(); both answer with an empty string for success or with a
 * message, which execute() turns into the tally and the failure output. Context holds the command
 * being worked on and turns its words into checked values. Commands build on the ones before them:
 * a frame time set by dt stays for later frame and wait commands, and journal checks read whatever
 * lines the journal holds at that moment.
 */
#include "platform/headless/scenario_runner.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/headless/scene_dump.h"
#include "platform/headless/scenario_target.h"
#include "platform/headless/scenario_text.h"

namespace tw {

namespace {
constexpr double kMaxFrames = 1e8;  // a guard against a wait that would never end

// Shortest text that reads back as the same float, so 0.1f shows as 0.1 and not as 0.10000000149.
// The cast picks the float form of to_chars, which writes no closing zero, hence the string built
// from the end pointer.
std::string formatFloat(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, float(v));
    return std::string(buf, r.ptr);
}

std::string formatBool(bool b) { return b ? "true" : "false"; }

// Succeeds only if the number takes up the whole text: 12x, a leading space and a leading plus are
// refused, and so is a value too big for long long. After a failure out may still have changed
// (12x leaves 12), so it counts only on true.
bool parseLong(std::string_view s, long long& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also reads inf and nan, which isfinite() turns away. Otherwise the whole-text rule of
// parseLong holds, with forms such as 1e3 allowed.
bool parseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// "0.25" or a fraction "1/64".
bool parseSeconds(std::string_view s, double& out) {
    std::size_t slash = s.find('/');
    if (slash == std::string_view::npos) return parseDouble(s, out) && out >= 0;
    double num = 0, den = 0;
    // A second slash ends up in the denominator and fails to parse there. A zero denominator is
    // refused before the division; 1/64 gives 0.015625.
    if (!parseDouble(s.substr(0, slash), num) || !parseDouble(s.substr(slash + 1), den) || den <= 0 || num < 0)
        return false;
    out = num / den;
    return true;
}

std::string colorText(const Color& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

bool parseColor(std::string_view s, Color& out) {
    std::uint8_t* parts[4] = {&out.r, &out.g, &out.b, &out.a};
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = s.find(',');
        // Three commas and no more: the first three parts must have one after them and the last
        // must not. 255,128,0 fails at its third part and 1,2,3,4,5 at the fourth. Parts already
        // stored stay in out after a failure.
        if ((i < 3) != (comma != std::string_view::npos)) return false;
        long long v = 0;
        if (!parseLong(s.substr(0, comma), v) || v < 0 || v > 255) return false;
        *parts[i] = std::uint8_t(v);
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
    }
    return true;
}
}  // namespace

// One command being carried out: its words and the checks on them. Every
// helper returns "" when fine, otherwise the failure message.
struct ScenarioRunner::Context {
    const Command& cmd;
    ScenarioHost& host;

    std::size_t size() const { return cmd.words.size(); }
    // No bounds check here or in w(): a command compares its word count with its form before it
    // reads past the first word.
    const Word& at(std::size_t i) const { return cmd.words[i]; }
    const std::string& w(std::size_t i) const { return cmd.words[i].text; }
    // The word as it was written, for messages.
    std::string shown(std::size_t i) const { return at(i).quoted ? "\"" + w(i) + "\"" : w(i); }

    // The prefix "error:" marks a command that could not be carried out or a check that could not
    // be made. A check that was made and did not hold starts with "expected" instead. Both count
    // as failed.
    static std::string usage(const char* form) { return std::string("error: usage: ") + form; }

    std::string bare(std::size_t i, std::string& out) const {
        if (at(i).quoted) return "error: " + quoteText(w(i)) + " must not be quoted";
        out = w(i);
        return {};
    }
    // Words keep their escapes until this point, which is why messages can show them as written.
    // out gets the decoded text, so \n in the file is a real line break when it is compared or
    // typed.
    std::string text(std::size_t i, std::string& out) const {
        if (!at(i).quoted) return "error: " + w(i) + " must be a quoted text";
        if (!unescapeText(w(i), out)) return "error: bad escape in \"" + w(i) + "\" (only \\n, \\\" and \\\\)";
        return {};
    }
    // A key may be written bare or quoted.
    std::string key(std::size_t i, std::string& out) const {
        if (at(i).quoted) return text(i, out);
        out = w(i);
        return {};
    }
    // The word goes to compile() with its escapes still in, because \* is an escape in a pattern
    // but not in a plain text; unescapeText() would refuse it.
    std::string pattern(std::size_t i, JournalPattern& out) const {
        if (!at(i).quoted) return "error: " + w(i) + " must be a quoted journal line";
        if (!out.compile(w(i))) return "error: bad escape in \"" + w(i) + "\" (only \\n, \\\", \\\\ and \\*)";
        return {};
    }
    // Quotes matter: true is accepted where "true" is not, so a text cannot stand in for a switch
    // value.
    std::string choice(std::size_t i, const char* yes, const char* no, bool& out) const {
        if (!at(i).quoted && w(i) == yes) out = true;
        else if (!at(i).quoted && w(i) == no) out = false;
        else return "error: expected " + std::string(yes) + " or " + no + ", got " + shown(i);
        return {};
    }
    // Both ends of the range belong to it. Callers that narrow the result to int or int32 rely on
    // the range for a lossless cast.
    std::string integer(std::size_t i, long long lo, long long hi, long long& out) const {
        if (at(i).quoted || !parseLong(w(i), out) || out < lo || out > hi)
            return "error: expected a whole number in " + std::to_string(lo) + ".." + std::to_string(hi) + ", got " +
                   shown(i);
        return {};
    }
    std::string seconds(std::size_t i, double& out) const {
        if (at(i).quoted || !parseSeconds(w(i), out)) return "error: expected seconds (0.25 or 1/64), got " + shown(i);
        return {};
    }
    // Looks the name up in the engine anew for each command. The pointers in out are used within
    // that command and not kept, since frames run between commands can change the scene.
    std::string target(std::size_t i, Target& out) const {
        if (at(i).quoted) return "error: a target is not quoted: " + quoteText(w(i));
        std::string why = resolveTarget(host.engine(), w(i), out);
        return why.empty() ? why : "error: " + why;
    }
    std::string objectTarget(std::size_t i, Object*& out) const {
        Target t;
        if (auto e = target(i, t); !e.empty()) return e;
        if (t.kind != Target::ObjectTarget) return "error: " + w(i) + " is not an object";
        out = t.object;
        return {};
    }
};

ScenarioRunner::ScenarioRunner(ScenarioHost& host, Output output) : host_(host), output_(std::move(output)) {}

// Goes on after a failure, so later commands still run and report. The tally grows over the
// runner's lifetime and the return value is this run's share: 5 passed before and 8 after gives 3.
ScenarioTally ScenarioRunner::run(const Scenario& scenario) {
    ScenarioTally before = tally_;
    bool expects = false;
    for (const Command& c : scenario.commands) {
        // Looks at how the line begins, not at how it turns out: an expect that fails or is
        // malformed still counts as an expectation here.
        expects = expects || (!c.words.empty() && c.words[0].text == "expect" && !c.words[0].quoted);
        execute(c);
    }
    // A file whose checks were all lost must not pass unseen.
    if (!expects) {
        ++tally_.failed;
        if (output_.failure) output_.failure(printableLine(scenario.file + ":0: error: the file holds no expectation"));
    }
    return {tally_.passed - before.passed, tally_.failed - before.failed};
}

// A parse error stored in the command comes first, and the command is then not run, even if it
// begins with expect. Passed counts expectations alone, failed counts both sorts: a good launch, a
// true expect and a failing tap give 1 passed and 1 failed.
void ScenarioRunner::execute(const Command& command) {
    std::string message;
    bool isExpect = !command.words.empty() && command.words[0].text == "expect" && !command.words[0].quoted;
    Context cx{command, host_};
    if (!command.error.empty()) message = "error: " + command.error;
    else if (isExpect) message = runExpect(cx);
    else message = dispatch(cx);
    if (message.empty()) {
        if (isExpect) ++tally_.passed;
        return;
    }
    ++tally_.failed;
    // The line may quote the file's own bytes: never raw to the terminal.
    if (output_.failure)
        output_.failure(printableLine(command.file + ":" + std::to_string(command.line) + ": " + message));
}

// Stops early without an error once the host has ended: frame 100 in a game that ends during the
// third frame runs three. The limit is tested while frames is still a double, before the cast to a
// whole number.
std::string ScenarioRunner::runFrames(double frames) {
    if (frames > kMaxFrames) return "error: that would take more than 1e8 frames";
    for (long long i = 0; i < (long long)frames && !host_.ended(); ++i) host_.runFrame(dt_);
    return {};
}

// Finds the branch for the first word. A branch checks its word count and its words before it
// acts, so a malformed line leaves the host as it was. Reasons given by the host come back without
// a prefix and get "error: " here.
std::string ScenarioRunner::dispatch(Context& cx) {
    const std::string& verb = cx.w(0);
    // A quoted "expect" lands here too, since execute() takes only the bare word for an
    // expectation.
    if (cx.at(0).quoted) return "error: a command does not start with a quoted text";
    const std::size_t n = cx.size();

    if (verb == "launch" || verb == "relaunch") {
        if (n != 1) return Context::usage(verb == "launch" ? "launch" : "relaunch");
        std::string why = verb == "launch" ? host_.launch() : host_.relaunch();
        return why.empty() ? why : "error: " + why;
    }
    if (verb == "load") {
        std::string name;
        if (n != 2) return Context::usage("load NAME");
        if (auto e = cx.bare(1, name); !e.empty()) return e;
        std::string why = host_.load(name);
        return why.empty() ? why : "error: " + why;
    }
    if (verb == "dt") {
        double s = 0;
        if (n != 2) return Context::usage("dt SECONDS");
        if (auto e = cx.seconds(1, s); !e.empty()) return e;
        // Zero is allowed and gives frames in which no time passes; wait refuses to run with it.
        // The value is kept as a float, which holds 1/64 exactly but rounds 0.1.
        if (s > 3600) return "error: a frame longer than an hour";
        dt_ = float(s);
        return {};
    }
    if (verb == "frame") {
        // A bare frame runs one; frame 0 is valid and runs none.
        long long count = 1;
        if (n > 2) return Context::usage("frame [N]");
        if (n == 2)
            if (auto e = cx.integer(1, 0, (long long)kMaxFrames, count); !e.empty()) return e;
        return runFrames(double(count));
    }
    if (verb == "wait") {
        double s = 0;
        if (n != 2) return Context::usage("wait SECONDS");
        if (auto e = cx.seconds(1, s); !e.empty()) return e;
        // Comes before the check of dt_, so wait 0 succeeds even with a frame time of 0.
        if (s == 0) return {};
        // Without this the engine's clock would stand still and the loop below would not reach its
        // end; it also keeps the next line from dividing by zero.
        if (dt_ <= 0) return "error: wait needs a frame time above 0 (dt)";
        if (s / dt_ > kMaxFrames) return "error: that would take more than 1e8 frames";
        // The engine's clock decides, not a frame count, so a wait is rounded up to whole frames.
        // If a frame moves the clock by dt, a wait of 0.6 with dt 0.25 takes three frames and ends
        // 0.75 later. A host that ends cuts the wait short without an error.
        double end = host_.engine().time() + s;
        while (!host_.ended() && host_.engine().time() < end) host_.runFrame(dt_);
        return {};
    }
    if (verb == "tap") {
        Target t;
        if (n != 2) return Context::usage("tap TARGET");
        if (auto e = cx.target(1, t); !e.empty()) return e;
        Object* button = nullptr;
        // A button can be named by the handler it calls or by its object. For a handler the lookup
        // goes backwards, from the component and member to the button bound to them.
        if (t.kind == Target::Handler) {
            button = findBoundButton(host_.engine(), *t.component, t.member);
            if (!button) return "error: no button is bound to " + cx.w(1);
        } else if (t.kind == Target::ObjectTarget) {
            button = t.object;
            if (!button->button) return "error: " + cx.w(1) + " is not a button";
        } else {
            return "error: " + cx.w(1) + " is a plain field, not a handler or a button";
        }
        host_.tap(*button);
        return {};
    }
    if (verb == "type") {
        Target t;
        std::string text;
        if (n != 3) return Context::usage("type TARGET \"TEXT\"");
        if (auto e = cx.target(1, t); !e.empty()) return e;
        // Taken before the kind is known: the handler branch replaces it, and the plain-field
        // branch returns before it is used.
        Object* field = t.object;
        if (t.kind == Target::Handler) {
            field = findBoundField(host_.engine(), *t.component, t.member);
            if (!field) return "error: no input field is bound to " + cx.w(1);
        } else if (t.kind != Target::ObjectTarget) {
            return "error: " + cx.w(1) + " is a plain field, not a handler or an input field";
        }
        // Meets both routes, the object named directly and the field found through its handler.
        if (!field->inputField) return "error: " + cx.w(1) + " is not an input field";
        if (auto e = cx.text(2, text); !e.empty()) return e;
        host_.type(*field, text);
        return {};
    }
    if (verb == "key") {
        bool down = false;
        if (n != 3) return Context::usage("key escape down|up");
        if (cx.at(1).quoted || cx.w(1) != "escape") return "error: the only key is escape, got " + cx.w(1);
        if (auto e = cx.choice(2, "down", "up", down); !e.empty()) return e;
        // Press and release are separate commands, so the key can be held over frames run in
        // between.
        host_.setKey("escape", down);
        return {};
    }
    if (verb == "network" || verb == "focus" || verb == "device") {
        bool on = false;
        if (n != 2) return Context::usage("network|focus|device on|off");
        if (auto e = cx.choice(1, "on", "off", on); !e.empty()) return e;
        // Of the three switches only the device one can answer with a reason for refusing.
        if (verb == "network") host_.setNetwork(on);
        else if (verb == "focus") host_.setFocus(on);
        else if (auto why = host_.setDevice(on); !why.empty()) return "error: " + why;
        return {};
    }
    if (verb == "screen-size") {
        long long wpx = 0, hpx = 0;
        if (n != 3) return Context::usage("screen-size W H");
        if (auto e = cx.integer(1, 1, 8192, wpx); !e.empty()) return e;
        if (auto e = cx.integer(2, 1, 8192, hpx); !e.empty()) return e;
        std::string why = host_.setScreenSize(int(wpx), int(hpx));
        return why.empty() ? why : "error: " + why;
    }
    if (verb == "ad") {
        static const std::pair<const char*, AdEvent> kEvents[] = {
            {"loaded", AdEvent::Loaded},       {"failed", AdEvent::Failed}, {"impression", AdEvent::Impression},
            {"clicked", AdEvent::Clicked},     {"closed", AdEvent::Closed}, {"destroyed", AdEvent::Destroyed}};
        const char* form = "ad loaded|impression|clicked|closed|destroyed [N|*] or ad failed \"ERROR\" [N|*]";
        if (n < 2 || cx.at(1).quoted) return Context::usage(form);
        const AdEvent* event = nullptr;
        for (auto& [name, ev] : kEvents)
            if (cx.w(1) == name) event = &ev;
        if (!event) return "error: unknown advert event " + cx.w(1);
        // Index of the optional advert number. It is 2 after most events and 3 after failed, whose
        // error text takes word 2.
        std::size_t next = 2;
        std::string error;
        if (*event == AdEvent::Failed) {
            if (n < 3) return Context::usage(form);
            if (auto e = cx.text(2, error); !e.empty()) return e;
            next = 3;
        }
        if (n > next + 1) return Context::usage(form);
        // What the host is given: 0 when no number was written, -1 for *, otherwise the number
        // itself, from 1 up.
        long long number = 0;
        if (n == next + 1) {
            if (!cx.at(next).quoted && cx.w(next) == "*") number = -1;
            else if (auto e = cx.integer(next, 1, 1000000000, number); !e.empty()) return e;
        }
        std::string why = host_.adEvent(*event, error, int(number));
        return why.empty() ? why : "error: " + why;
    }
    if (verb == "pref") {
        std::string type, key;
        if (n != 5 || cx.w(1) != "set") return Context::usage("pref set int KEY VALUE | pref set string KEY \"TEXT\"");
        if (auto e = cx.bare(2, type); !e.empty()) return e;
        if (auto e = cx.key(3, key); !e.empty()) return e;
        if (type == "int") {
            long long v = 0;
            // The form of the value must fit the type: a bare number for int, a quoted text for
            // string. The range is that of int32, so the cast below loses nothing.
            if (auto e = cx.integer(4, INT32_MIN, INT32_MAX, v); !e.empty()) return e;
            host_.prefs().setInt(key, std::int32_t(v));
        } else if (type == "string") {
            std::string v;
            if (auto e = cx.text(4, v); !e.empty()) return e;
            host_.prefs().setString(key, v);
        } else {
            return "error: a preference is int or string, got " + type;
        }
        return {};
    }
    if (verb == "journal") {
        if (n != 2 || cx.w(1) != "clear") return Context::usage("journal clear");
        // Later journal expectations then see only lines written after this point.
        host_.journal().clear();
        return {};
    }
    if (verb == "screenshot") {
        std::string path;
        if (n != 2) return Context::usage("screenshot FILE.png");
        if (auto e = cx.key(1, path); !e.empty()) return e;
        std::string why = host_.screenshot(path);
        return why.empty() ? why : "error: screenshot " + path + ": " + why;
    }
    if (verb == "dump") {
        if (n != 1) return Context::usage("dump");
        // With no text output set, dump does nothing and still succeeds.
        if (output_.text) output_.text(dumpState(host_));
        return {};
    }
    return "error: unknown command " + verb;
}

// An empty answer means the expectation holds. Values are read from the host at the moment of the
// call: nothing here runs a frame or waits for a state to come about.
std::string ScenarioRunner::runExpect(Context& cx) {
    const std::size_t n = cx.size();
    if (n < 2 || cx.at(1).quoted) return "error: usage: expect WHAT ...";
    const std::string& what = cx.w(1);
    // The target's name for messages. It is set before the branches check their word counts, so it
    // falls back to the WHAT word when there is no third word.
    const std::string& tname = n > 2 ? cx.w(2) : what;

    if (what == "screen") {
        std::string name;
        if (n != 3) return Context::usage("expect screen NAME");
        if (auto e = cx.key(2, name); !e.empty()) return e;
        const std::string& got = host_.engine().currentScreen();
        if (got == name) return {};
        return "expected screen " + name + ", got " + (got.empty() ? "no screen" : got);
    }
    if (what == "text") {
        Object* o = nullptr;
        std::string want;
        if (n != 4) return Context::usage("expect text TARGET \"TEXT\"");
        if (auto e = cx.objectTarget(2, o); !e.empty()) return e;
        if (auto e = cx.text(3, want); !e.empty()) return e;
        // The label wins if an object has both, and the input field is then not looked at.
        const std::string* got = o->label ? &o->label->text : o->inputField ? &o->inputField->text : nullptr;
        if (!got) return "error: " + tname + " has neither a label nor an input field";
        if (*got == want) return {};
        return "expected text of " + tname + " " + quoteText(want) + ", got " + quoteText(*got);
    }
    if (what == "active" || what == "interactable") {
        Object* o = nullptr;
        bool want = false;
        if (n != 4) return Context::usage("expect active|interactable TARGET true|false");
        if (auto e = cx.objectTarget(2, o); !e.empty()) return e;
        if (auto e = cx.choice(3, "true", "false", want); !e.empty()) return e;
        bool got = false;
        if (what == "active") {
            got = o->activeInHierarchy();
        } else {
            // interactable is the button's own flag and is read whether or not the object is
            // active, while active can be asked of objects without a button.
            if (!o->button) return "error: " + tname + " is not a button";
            got = o->button->interactable;
        }
        if (got == want) return {};
        return "expected " + tname + " " + what + " " + formatBool(want) + ", got " + formatBool(got);
    }
    if (what == "color") {
        Object* o = nullptr;
        Color want;
        if (n != 4) return Context::usage("expect color TARGET R,G,B,A");
        if (auto e = cx.objectTarget(2, o); !e.empty()) return e;
        if (cx.at(3).quoted || !parseColor(cx.w(3), want)) return "error: expected R,G,B,A (0..255 each), got " + cx.w(3);
        // An image's colour first: a label on an image keeps its own text colour.
        const Color* got = o->image ? &o->image->color : o->label ? &o->label->color : nullptr;
        if (!got) return "error: " + tname + " has neither an image nor a label";
        if (*got == want) return {};
        return "expected color of " + tname + " " + colorText(want) + ", got " + colorText(*got);
    }
    if (what == "scale") {
        Object* o = nullptr;
        double want = 0;
        if (n != 4) return Context::usage("expect scale TARGET X");
        if (auto e = cx.objectTarget(2, o); !e.empty()) return e;
        if (cx.at(3).quoted || !parseDouble(cx.w(3), want)) return "error: expected a number, got " + cx.w(3);
        // Rounded to float before comparing, because 0.1f widened to double is not equal to the
        // double 0.1. The match is exact and needs the same value on all three axes.
        float f = float(want);
        if (o->scale.x == f && o->scale.y == f && o->scale.z == f) return {};
        return "expected scale of " + tname + " " + formatFloat(f) + ", got " + formatFloat(o->scale.x) + "," +
               formatFloat(o->scale.y) + "," + formatFloat(o->scale.z);
    }
    if (what == "field") {
        Target t;
        if (n != 4 && n != 5) return Context::usage("expect field TARGET VALUE [TOLERANCE]");
        if (auto e = cx.target(2, t); !e.empty()) return e;
        // Checked before the switch, so the bool and string cases need not look for a fifth word.
        if (n == 5 && t.kind != Target::FloatField && t.kind != Target::IntField)
            return "error: a tolerance is only for a number field";
        // Starts as the word from the file, so a message repeats the number as it was written
        // there; the string case replaces it with quoted text.
        std::string got, want = cx.w(3);
        switch (t.kind) {
            case Target::BoolField: {
                bool b = false;
                if (auto e = cx.choice(3, "true", "false", b); !e.empty()) return e;
                if (b == *t.boolValue) return {};
                got = formatBool(*t.boolValue);
                break;
            }
            case Target::IntField: {
                long long v = 0, tol = 0;
                if (auto e = cx.integer(3, INT32_MIN, INT32_MAX, v); !e.empty()) return e;
                if (n == 5) {
                    if (auto e = cx.integer(4, 0, INT32_MAX, tol); !e.empty()) return e;
                    want += " ±" + cx.w(4);
                }
                // Without a tolerance tol is 0, which makes this an exact match; 10 with a
                // tolerance of 2 accepts 8 to 12. The subtraction is done in long long, so values
                // at opposite ends of int32 do not overflow.
                if (std::llabs(v - *t.intValue) <= tol) return {};
                got = std::to_string(*t.intValue);
                break;
            }
            case Target::FloatField: {
                double v = 0, tol = 0;
                if (cx.at(3).quoted || !parseDouble(cx.w(3), v)) return "error: expected a number, got " + cx.w(3);
                // A written tolerance moves the comparison to double, so a tolerance of 0 is
                // stricter than none. A field holding 0.1f matches 0.1 read as a float, but lies
                // about 1.5e-9 from the double 0.1 and misses with a tolerance of 0.
                if (n == 5 && (cx.at(4).quoted || !parseDouble(cx.w(4), tol) || tol < 0))
                    return "error: expected a tolerance of 0 or more, got " + cx.w(4);
                // Without a tolerance the field must equal the value read as a float.
                if (n == 4 ? *t.floatValue == float(v) : std::fabs(double(*t.floatValue) - v) <= tol) return {};
                got = formatFloat(*t.floatValue);
                if (n == 5) want += " ±" + cx.w(4);
                break;
            }
            case Target::StringField: {
                std::string v;
                if (auto e = cx.text(3, v); !e.empty()) return e;
                if (v == *t.stringValue) return {};
                // Both sides are quoted again for the message, after the comparison was made on
                // the decoded texts.
                got = quoteText(*t.stringValue);
                want = quoteText(v);
                break;
            }
            // A new kind of target needs its own case: without one it would drop to the message
            // below with an empty got.
            case Target::ObjectTarget:
            case Target::Handler: return "error: " + tname + " is not a plain field";
        }
        return "expected " + tname + " " + want + ", got " + got;
    }
    if (what == "pref") {
        std::string type, key;
        const char* form = "expect pref int KEY VALUE | expect pref string KEY \"TEXT\" | expect pref missing KEY";
        if (n < 4) return Context::usage(form);
        if (auto e = cx.bare(2, type); !e.empty()) return e;
        if (auto e = cx.key(3, key); !e.empty()) return e;
        if (type == "missing") {
            if (n != 4) return Context::usage(form);
            // Three answers: present, missing, or no value when the store cannot tell. The last
            // one fails as an error rather than passing as missing.
            std::optional<bool> has = host_.hasPref(key);
            if (!has) return "error: this store cannot tell whether a key is missing";
            if (!*has) return {};
            // For the message alone, as the key is known to exist by now. It is shown as an int if
            // the store can be listed and says so, otherwise it is read as a string.
            auto* m = host_.listablePrefs();
            std::string got = m && m->hasInt(key) ? "int " + std::to_string(host_.prefs().getInt(key))
                                                   : "string " + quoteText(host_.prefs().getString(key));
            return "expected pref " + key + " missing, got " + got;
        }
        if (n != 5) return Context::usage(form);
        if (type == "int") {
            long long v = 0;
            if (auto e = cx.integer(4, INT32_MIN, INT32_MAX, v); !e.empty()) return e;
            // The int and string forms compare just the value the store hands back; whether the
            // key exists is asked by the missing form alone.
            std::int32_t got = host_.prefs().getInt(key);
            if (got == v) return {};
            return "expected pref int " + key + " " + std::to_string(v) + ", got " + std::to_string(got);
        }
        if (type == "string") {
            std::string v;
            if (auto e = cx.text(4, v); !e.empty()) return e;
            std::string got = host_.prefs().getString(key);
            if (got == v) return {};
            return "expected pref string " + key + " " + quoteText(v) + ", got " + quoteText(got);
        }
        return "error: a preference is int, string or missing, got " + type;
    }
    if (what == "journal" || what == "no-journal" || what == "journal-count") {
        JournalPattern p;
        long long want = 0;
        bool counting = what == "journal-count";
        // The two journal forms without a number take three words, journal-count takes four.
        if (n != (counting ? 4u : 3u))
            return Context::usage(counting ? "expect journal-count \"LINE\" N" : "expect journal|no-journal \"LINE\"");
        if (auto e = cx.pattern(2, p); !e.empty()) return e;
        if (counting)
            if (auto e = cx.integer(3, 0, INT32_MAX, want); !e.empty()) return e;
        const auto& lines = host_.journal().lines();
        long long count = 0;
        const std::string* firstHit = nullptr;
        // Goes through the whole journal and counts matches; where a line stands or in which order
        // lines came plays no part.
        for (const std::string& l : lines)
            if (p.matches(l)) {
                ++count;
                if (!firstHit) firstHit = &l;
            }
        const std::string shown = "\"" + cx.w(2) + "\"";
        if (what == "journal") {
            if (count > 0) return {};
            std::string got = "no such line among " + std::to_string(lines.size());
            std::size_t from = lines.size() > 8 ? lines.size() - 8 : 0;
            if (from > 0) got += ", the last 8:";
            else if (!lines.empty()) got += ":";
            for (std::size_t i = from; i < lines.size(); ++i) got += (i == from ? " " : ", ") + quoteText(lines[i]);
            return "expected journal " + shown + ", got " + got;
        }
        if (what == "no-journal") {
            if (count == 0) return {};
            // firstHit is set whenever count is above 0, so it can be read here. Three matches
            // show the first line and "and 2 more".
            return "expected no journal " + shown + ", got " + quoteText(*firstHit) +
                   (count > 1 ? " and " + std::to_string(count - 1) + " more" : "");
        }
        if (count == want) return {};
        return "expected journal-count " + shown + " " + std::to_string(want) + ", got " + std::to_string(count);
    }
    return "error: unknown expectation " + what;
}

}  // namespace tw
