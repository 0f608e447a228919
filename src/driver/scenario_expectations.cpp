// The expectations of the scenario language: what each reads and how a
// mismatch is reported ("expected ..., got ...").
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "driver/scenario_call.h"
#include "driver/scenario_verbs.h"

namespace tw {

namespace {
// Without a precision argument, to_chars writes the shortest digits that read back as the same
// float, so 0.1f comes out as "0.1" and not as its wider double value. It adds no terminating
// null, hence the string built from the two pointers.
std::string formatFloat(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, float(v));
    return std::string(buf, r.ptr);
}

std::string formatBool(bool b) { return b ? "true" : "false"; }

std::string colorText(const Color& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Takes exactly four whole numbers. The parts are written as they are read, so after false out may
// be half filled and must not be used.
bool parseColor(std::string_view s, Color& out) {
    std::uint8_t* parts[4] = {&out.r, &out.g, &out.b, &out.a};
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = s.find(',');
        // A comma must follow each of the first three parts and none the fourth: "1,2,3" fails at
        // i = 2, where no comma is left, and "1,2,3,4,5" at i = 3, where one still is.
        if ((i < 3) != (comma != std::string_view::npos)) return false;
        long long v = 0;
        if (!parseWholeNumber(s.substr(0, comma), v) || v < 0 || v > 255) return false;
        *parts[i] = std::uint8_t(v);
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
    }
    return true;
}

std::string screen(ScenarioCall& cx) {
    std::string name;
    if (auto e = cx.key(2, name); !e.empty()) return e;
    const std::string& got = cx.host.engine().currentScreen();
    if (got == name) return {};
    return "expected screen " + name + ", got " + (got.empty() ? "no screen" : got);
}

std::string text(ScenarioCall& cx) {
    Object* o = nullptr;
    std::string want;
    if (auto e = cx.objectTarget(2, o); !e.empty()) return e;
    if (auto e = cx.text(3, want); !e.empty()) return e;
    const std::string& name = cx.w(2);
    // On an object with both, the label's text is the one compared.
    const std::string* got = o->label ? &o->label->text : o->inputField ? &o->inputField->text : nullptr;
    if (!got) return "error: " + name + " has neither a label nor an input field";
    if (*got == want) return {};
    return "expected text of " + name + " " + quoteText(want) + ", got " + quoteText(*got);
}

// Serves two verbs, told apart by the word that selected the row. "active" works on any object and
// takes its parents into account; "interactable" reads the button's own flag and so needs a
// button.
std::string activeOrInteractable(ScenarioCall& cx) {
    Object* o = nullptr;
    bool want = false;
    if (auto e = cx.objectTarget(2, o); !e.empty()) return e;
    if (auto e = cx.choice(3, "true", "false", want); !e.empty()) return e;
    const std::string& what = cx.w(1);
    const std::string& name = cx.w(2);
    bool got = false;
    if (what == "active") {
        got = o->activeInHierarchy();
    } else {
        if (!o->button) return "error: " + name + " is not a button";
        got = o->button->interactable;
    }
    if (got == want) return {};
    return "expected " + name + " " + what + " " + formatBool(want) + ", got " + formatBool(got);
}

std::string color(ScenarioCall& cx) {
    Object* o = nullptr;
    Color want;
    if (auto e = cx.objectTarget(2, o); !e.empty()) return e;
    // A quoted colour is refused even if its content would parse.
    if (cx.at(3).quoted || !parseColor(cx.w(3), want)) return "error: expected R,G,B,A (0..255 each), got " + cx.w(3);
    const std::string& name = cx.w(2);
    // An image's colour first: a label on an image keeps its own text colour.
    const Color* got = o->image ? &o->image->color : o->label ? &o->label->color : nullptr;
    if (!got) return "error: " + name + " has neither an image nor a label";
    if (*got == want) return {};
    return "expected color of " + name + " " + colorText(want) + ", got " + colorText(*got);
}

std::string scale(ScenarioCall& cx) {
    Object* o = nullptr;
    double want = 0;
    if (auto e = cx.objectTarget(2, o); !e.empty()) return e;
    if (auto e = cx.number(3, want); !e.empty()) return e;
    // Narrowed before the exact comparison: a float axis set from 0.1 equals float(0.1) but not
    // the double 0.1.
    float f = float(want);
    if (o->scale.x == f && o->scale.y == f && o->scale.z == f) return {};
    return "expected scale of " + cx.w(2) + " " + formatFloat(f) + ", got " + formatFloat(o->scale.x) + "," +
           formatFloat(o->scale.y) + "," + formatFloat(o->scale.z);
}

// The kind of the resolved field decides how the value word is read. Each case returns "" on a
// match, or leaves got and possibly a rewritten want for the shared message at the end. The row
// admits two or three arguments, so n is 4, or 5 with a tolerance.
std::string field(ScenarioCall& cx) {
    const std::size_t n = cx.size();
    Target t;
    if (auto e = cx.target(2, t); !e.empty()) return e;
    // Tested before the value is read, so a fifth word on a bool or string field is reported and
    // not silently dropped.
    if (n == 5 && t.kind != Target::FloatField && t.kind != Target::IntField)
        return "error: a tolerance is only for a number field";
    const std::string& name = cx.w(2);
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
            // v is a long long, so even the widest distance, INT32_MAX - INT32_MIN = 4294967295,
            // does not overflow. For 10 with tolerance 2, a field of 12 passes (2 <= 2), while 13
            // gives "expected NAME 10 ±2, got 13".
            if (std::llabs(v - *t.intValue) <= tol) return {};
            got = std::to_string(*t.intValue);
            break;
        }
        // With a tolerance the field is widened and the distance taken in double, bounds included:
        // 1.5 with 0.25 accepts 1.25 up to 1.75.
        case Target::FloatField: {
            double v = 0, tol = 0;
            if (auto e = cx.number(3, v); !e.empty()) return e;
            if (n == 5)
                if (auto e = cx.tolerance(4, tol); !e.empty()) return e;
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
            got = quoteText(*t.stringValue);
            // Replaces the raw word by the text that was compared, quoted like got, so that empty
            // strings and outer spaces show in the message.
            want = quoteText(v);
            break;
        }
        // Neither kind carries a value to compare. A bare component name lands here too, because
        // it resolves to the component's object.
        case Target::ObjectTarget:
        case Target::Handler: return "error: " + name + " is not a plain field";
    }
    return "expected " + name + " " + want + ", got " + got;
}

// The number of words depends on the type word, so the row sets no upper limit and the count is
// checked here: four words for "missing", five for "int" and "string".
std::string pref(ScenarioCall& cx) {
    const std::size_t n = cx.size();
    std::string type, key;
    if (auto e = cx.bare(2, type); !e.empty()) return e;
    if (auto e = cx.key(3, key); !e.empty()) return e;
    if (type == "missing") {
        if (n != 4) return cx.usage();
        // Three answers are possible. nullopt must fail, since a store that cannot tell has not
        // shown the key to be missing.
        std::optional<bool> has = cx.host.hasPref(key);
        if (!has) return "error: this store cannot tell whether a key is missing";
        if (!*has) return {};
        // The listing only chooses how the unexpected entry is shown, as an int or as quoted text;
        // the verdict is already made.
        auto* m = cx.host.listablePrefs();
        std::string got = m && m->hasInt(key) ? "int " + std::to_string(cx.host.prefs().getInt(key))
                                              : "string " + quoteText(cx.host.prefs().getString(key));
        return "expected pref " + key + " missing, got " + got;
    }
    if (n != 5) return cx.usage();
    if (type == "int") {
        long long v = 0;
        if (auto e = cx.integer(4, INT32_MIN, INT32_MAX, v); !e.empty()) return e;
        std::int32_t got = cx.host.prefs().getInt(key);
        if (got == v) return {};
        return "expected pref int " + key + " " + std::to_string(v) + ", got " + std::to_string(got);
    }
    if (type == "string") {
        std::string v;
        if (auto e = cx.text(4, v); !e.empty()) return e;
        std::string got = cx.host.prefs().getString(key);
        if (got == v) return {};
        return "expected pref string " + key + " " + quoteText(v) + ", got " + quoteText(got);
    }
    return "error: a preference is int, string or missing, got " + type;
}

// journal, no-journal and journal-count: the lines since the last clear
// that match the pattern.
std::string journal(ScenarioCall& cx) {
    JournalPattern p;
    long long want = 0;
    const std::string& what = cx.w(1);
    if (auto e = cx.pattern(2, p); !e.empty()) return e;
    if (what == "journal-count")
        if (auto e = cx.integer(3, 0, INT32_MAX, want); !e.empty()) return e;
    const auto& lines = cx.host.journal().lines();
    long long count = 0;
    // Points into lines, which nothing here changes, so it is still valid when the message is
    // built. It is null exactly when count is 0.
    const std::string* firstHit = nullptr;
    for (const std::string& l : lines)
        if (p.matches(l)) {
            ++count;
            if (!firstHit) firstHit = &l;
        }
    const std::string shown = "\"" + cx.w(2) + "\"";
    if (what == "journal") {
        if (count > 0) return {};
        std::string got = "no such line among " + std::to_string(lines.size());
        // Quotes at most eight lines: of 10, from is 2 and indices 2 to 9 are shown; of 3, from is
        // 0 and all are. The size test also keeps the unsigned subtraction from wrapping on a
        // short journal.
        std::size_t from = lines.size() > 8 ? lines.size() - 8 : 0;
        if (from > 0) got += ", the last 8:";
        else if (!lines.empty()) got += ":";
        for (std::size_t i = from; i < lines.size(); ++i) got += (i == from ? " " : ", ") + quoteText(lines[i]);
        return "expected journal " + shown + ", got " + got;
    }
    if (what == "no-journal") {
        if (count == 0) return {};
        // count is above 0 here, so firstHit is set. Three matches give the first line and " and 2
        // more".
        return "expected no journal " + shown + ", got " + quoteText(*firstHit) +
               (count > 1 ? " and " + std::to_string(count - 1) + " more" : "");
    }
    // Only journal-count gets this far, the one verb for which want was read from the words.
    if (count == want) return {};
    return "expected journal-count " + shown + " " + std::to_string(want) + ", got " + std::to_string(count);
}

// The argument limits are a precondition of the handlers, which index the words without checking
// again: screen may read word 2 because its row demands one argument. Change a row's limits and
// its handler together. Handlers shared by several words look at word 1 to see which one was used.
constexpr ScenarioVerb kExpectations[] = {
    {"screen", "expect screen NAME", "the current screen", 1, 1, screen},
    {"text", "expect text TARGET \"TEXT\"", "a label's or an input field's text", 2, 2, text},
    {"active|interactable", "expect active|interactable TARGET true|false",
     "active in the hierarchy; a button takes taps", 2, 2, activeOrInteractable},
    {"color", "expect color TARGET R,G,B,A", "an image's colour, else a label's", 2, 2, color},
    {"scale", "expect scale TARGET X", "all three axes", 2, 2, scale},
    {"field", "expect field TARGET VALUE [TOLERANCE]", "a plain field: bool, int, float or string", 2, 3, field},
    {"pref", "expect pref int KEY VALUE | expect pref string KEY \"TEXT\" | expect pref missing KEY",
     "a stored preference, or none under KEY", 2, kAnyArgs, pref},
    {"journal|no-journal", "expect journal|no-journal \"LINE\"",
     "a journal line since the last journal clear, or none", 1, 1, journal},
    {"journal-count", "expect journal-count \"LINE\" N", "that many such lines", 2, 2, journal},
};
}  // namespace

// The array has static storage, so the span stays valid after the call.
std::span<const ScenarioVerb> scenarioExpectations() { return kExpectations; }

}  // namespace tw
