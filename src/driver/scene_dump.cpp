/*
 * Serialises the running engine into one JSON string by plain concatenation. dumpState() writes
 * the run's own values, then hands the root's children to object(), which appends to a shared
 * output string and calls itself for deeper children. Component internals are not read directly:
 * describe() visits a JsonInspector that gathers the entries as text. str() and num() produce the
 * leaf values, and their callers place the commas and brackets around them.
 */
#include "driver/scene_dump.h"

#include <charconv>
#include <cstdio>

#include "engine/component.h"

namespace tw {

namespace {
// Returns the text quoted and escaped for JSON. Bytes from 0x80 up pass through unchanged, so
// UTF-8 text stays as it was.
std::string str(std::string_view s) {
    std::string out = "\"";
    // The unsigned type matters: with a signed char, a byte such as 0xC3 would be negative, pass
    // the test below 0x20 and be written as an escape.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

// to_chars gives the shortest text that reads back to the same value and ignores the locale, so
// the decimal sign is always a point. The longest double needs 24 characters, which is why the
// buffer cannot run out.
std::string num(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
// A separate float overload keeps the text short: 0.1f prints as 0.1, whereas widened to double it
// would print as 0.10000000149011612.
std::string num(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string color(const Color& c) {
    return "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + "]";
}

// Writes just the label of a binding, the "Class.handler" text that bindClick() and bindEdit()
// store, in the order the handlers are called.
std::string bindings(const std::vector<Binding>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + str(list[i].handler);
    return out + "]";
}

const char* alignName(Align a) {
    switch (a) {
        case Align::Left: return "left";
        case Align::Right: return "right";
        // Center leaves the switch and shares the final return, so a value outside the three
        // enumerators also reads "center".
        case Align::Center: break;
    }
    return "center";
}

// Collects one component's description in three strings. They hold the inside of a JSON object or
// array without its brackets, which object() adds. The fields arrive as mutable references but are
// only read here.
class JsonInspector : public Inspector {
public:
    std::string refs, handlers, fields;
    void ref(std::string_view name, Object* target) override {
        // A missing target is the bare word null, so a reader can tell it from an object whose
        // path is an empty string.
        add(refs, name, target ? str(target->path()) : "null");
    }
    // The callable is dropped, because a dump needs only the name.
    void handler(std::string_view name, std::function<void()>) override {
        handlers += (handlers.empty() ? "" : ",") + str(name);
    }
    void field(std::string_view name, bool& v) override { add(fields, name, v ? "true" : "false"); }
    void field(std::string_view name, int& v) override { add(fields, name, std::to_string(v)); }
    void field(std::string_view name, float& v) override { add(fields, name, num(v)); }
    void field(std::string_view name, std::string& v) override { add(fields, name, str(v)); }

private:
    // The comma depends on whether the string is still empty, so entries need no index: the first
    // gives "a":1 and the second adds ,"b":2.
    static void add(std::string& to, std::string_view name, const std::string& value) {
        to += (to.empty() ? "" : ",") + str(name) + ":" + value;
    }
};

// Appends one object and everything below it to out. Optional parts are left out when absent
// rather than written as null, so a reader must treat a missing key as "has none".
void object(const Object& o, std::string& out) {
    out += "{\"name\":" + str(o.name()) + ",\"path\":" + str(o.path());
    // The std::string wrapper is needed here because two plain C strings cannot be joined with +.
    out += ",\"activeSelf\":" + std::string(o.activeSelf() ? "true" : "false");
    out += ",\"active\":" + std::string(o.activeInHierarchy() ? "true" : "false");
    out += ",\"scale\":[" + num(o.scale.x) + "," + num(o.scale.y) + "," + num(o.scale.z) + "]";
    out += ",\"rect\":[" + num(o.rect.x) + "," + num(o.rect.y) + "," + num(o.rect.w) + "," + num(o.rect.h) + "]";
    // Written only when true; a missing key means false.
    if (o.turned) out += ",\"turned\":true";
    if (o.label)
        out += ",\"label\":{\"text\":" + str(o.label->text) + ",\"color\":" + color(o.label->color) +
               ",\"size\":" + num(o.label->size) + ",\"align\":\"" + alignName(o.label->align) +
               "\",\"bold\":" + (o.label->bold ? "true" : "false") + "}";
    if (o.button)
        out += ",\"button\":{\"interactable\":" + std::string(o.button->interactable ? "true" : "false") +
               ",\"actOnPress\":" + (o.button->actOnPress ? "true" : "false") +
               ",\"onClick\":" + bindings(o.button->onClick) + "}";
    if (o.inputField)
        out += ",\"inputField\":{\"text\":" + str(o.inputField->text) +
               ",\"placeholder\":" + str(o.inputField->placeholder) +
               ",\"characterLimit\":" + std::to_string(o.inputField->characterLimit) +
               ",\"onEdit\":" + bindings(o.inputField->onEdit) + "}";
    if (o.image)
        out += ",\"image\":{\"color\":" + color(o.image->color) + ",\"picture\":" + str(o.image->picture) +
               ",\"corner\":" + num(o.image->corner) + "}";
    if (o.chart) {
        const Chart& c = *o.chart;
        out += ",\"chart\":{\"background\":" + color(c.background) + ",\"baseline\":" + num(c.baseline) +
               ",\"axisColor\":" + color(c.axisColor) + ",\"bars\":[";
        // A bar is a compact array in the fixed order x, w, y0, y1, colour. With x 1, w 2, y0 0,
        // y1 5 and an opaque red it reads [1,2,0,5,[255,0,0,255]]. Readers depend on the position,
        // so new values belong at the end.
        for (std::size_t i = 0; i < c.bars.size(); ++i)
            out += (i ? ",[" : "[") + num(c.bars[i].x) + "," + num(c.bars[i].w) + "," + num(c.bars[i].y0) + "," +
                   num(c.bars[i].y1) + "," + color(c.bars[i].color) + "]";
        out += "],\"lines\":[";
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            out += (i ? "," : "") + std::string("{\"color\":") + color(c.lines[i].color) + ",\"points\":[";
            // The points are a flat list of single numbers, not pairs.
            for (std::size_t k = 0; k < c.lines[i].points.size(); ++k)
                out += (k ? "," : "") + num(c.lines[i].points[k]);
            out += "]}";
        }
        out += "],\"marks\":[";
        for (std::size_t i = 0; i < c.marks.size(); ++i) out += (i ? "," : "") + num(c.marks[i]);
        out += "],\"markColor\":" + color(c.markColor) + "}";
    }
    if (o.audio)
        out += ",\"audio\":{\"clip\":" + str(o.audio->clip) + ",\"loop\":" + (o.audio->loop ? "true" : "false") +
               ",\"playOnCreate\":" + (o.audio->playOnCreate ? "true" : "false") +
               ",\"on\":" + (o.audio->on ? "true" : "false") + "}";
    if (!o.components().empty()) {
        out += ",\"components\":[";
        for (std::size_t i = 0; i < o.components().size(); ++i) {
            Component& c = *o.components()[i];
            // A fresh inspector for each component, since its strings only grow and would
            // otherwise repeat the entries of the component before.
            JsonInspector ins;
            c.describe(ins);
            // "enabled" is the component's own lifecycle flag, set by runEnable() and cleared by
            // runDisable(). It can be false although the object is active, for instance before the
            // component was first enabled.
            out += (i ? "," : "") + std::string("{\"class\":") + str(c.className()) +
                   ",\"enabled\":" + (c.isActive() ? "true" : "false") + ",\"refs\":{" + ins.refs +
                   "},\"handlers\":[" + ins.handlers + "],\"fields\":{" + ins.fields + "}}";
        }
        out += "]";
    }
    if (!o.children().empty()) {
        out += ",\"children\":[";
        for (std::size_t i = 0; i < o.children().size(); ++i) {
            if (i) out += ",";
            object(*o.children()[i], out);
        }
        out += "]";
    }
    out += "}";
}
}  // namespace

// The root itself is not written, only its children, so "objects" is the list of top-level objects
// in tree order.
std::string dumpState(ScenarioHost& host) {
    Engine& e = host.engine();
    std::string out = "{\"screen\":" + str(e.currentScreen()) + ",\"time\":" + num(e.time()) +
                      ",\"frame\":" + std::to_string(e.frameCount()) + ",\"objects\":[";
    for (std::size_t i = 0; i < e.root().children().size(); ++i) {
        if (i) out += ",";
        object(*e.root().children()[i], out);
    }
    out += "]";
    // The "prefs" key is missing altogether when the host returns null, which differs from a store
    // that is present but empty.
    if (const MemoryPreferenceStore* m = host.listablePrefs()) {
        out += ",\"prefs\":{\"int\":{";
        bool first = true;
        // Pairs have no index to test, so exchange() supplies the comma: it returns true for the
        // first pair and false from then on.
        for (auto& [k, v] : m->ints())
            out += (std::exchange(first, false) ? "" : ",") + str(k) + ":" + std::to_string(v);
        out += "},\"string\":{";
        // Reset for the second section, which would otherwise open with a comma.
        first = true;
        for (auto& [k, v] : m->strings()) out += (std::exchange(first, false) ? "" : ",") + str(k) + ":" + str(v);
        out += "}}";
    }
    out += ",\"journal\":[";
    const auto& lines = host.journal().lines();
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "," : "") + str(lines[i]);
    return out + "]}";
}

}  // namespace tw
