/*
 * Turns the text of a scenario target into pointers into the live scene. A path with a leading
 * slash is walked down from the root; otherwise a component is found by class name, its describe()
 * is run with an inspector that catches the wanted member, and any remaining path is walked below
 * the referenced object. The bound-field and bound-button lookups go the other way, from a
 * component's handler to the object that triggers it. Searches share one tree walk, so "first"
 * means the same order in each.
 */
#include "driver/scenario_target.h"

#include <charconv>

namespace tw {

namespace {
// Visits parents before children, in child order, and stops the whole walk as soon as f returns
// true. f is passed on as an lvalue, so every level uses the same callable and its state.
template <class F>
bool walkObjects(Object& o, F&& f) {
    if (f(o)) return true;
    for (auto& c : o.children())
        if (walkObjects(*c, f)) return true;
    return false;
}

// Catches one member while a component describes itself. Fields are kept as pointers to the
// component's own variables, so reads through the Target see live values and the Target must not
// outlive the component.
class MemberFinder : public Inspector {
public:
    explicit MemberFinder(std::string_view wanted, Target& out) : wanted_(wanted), out_(out) {}
    bool found = false;

    void ref(std::string_view name, Object* target) override {
        if (hit(name)) out_.kind = Target::ObjectTarget, out_.object = target;
    }
    void handler(std::string_view name, std::function<void()>) override {
        if (hit(name)) out_.kind = Target::Handler;
    }
    void field(std::string_view name, bool& v) override {
        if (hit(name)) out_.kind = Target::BoolField, out_.boolValue = &v;
    }
    void field(std::string_view name, int& v) override {
        if (hit(name)) out_.kind = Target::IntField, out_.intValue = &v;
    }
    void field(std::string_view name, float& v) override {
        if (hit(name)) out_.kind = Target::FloatField, out_.floatValue = &v;
    }
    void field(std::string_view name, std::string& v) override {
        if (hit(name)) out_.kind = Target::StringField, out_.stringValue = &v;
    }

private:
    bool hit(std::string_view name) {
        // The first member of that name wins; later ones of the same name leave the result alone.
        if (found || name != wanted_) return false;
        found = true;
        return true;
    }
    std::string_view wanted_;
    Target& out_;
};

// The whole text must be digits: "12a" stops early, "-1" is no unsigned number, and a value too
// large sets ec.
bool parseIndex(std::string_view s, std::size_t& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Walks "a/0/b" below an object: a number is a child index, anything else a child name.
std::string descend(Object*& at, std::string_view path, std::string_view shownSoFar) {
    std::string shown(shownSoFar);
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skips the empty piece before a leading slash, so "/Screen/a" gives "Screen" and "a";
        // doubled slashes are skipped likewise.
        if (seg.empty()) continue;
        std::size_t index = 0;
        Object* next = nullptr;
        // A segment of digits is never tried as a name, so a child named "0" is reachable only by
        // its index.
        if (parseIndex(seg, index)) next = at->child(index);
        else
            for (auto& c : at->children())
                if (c->name() == seg) {
                    next = c.get();
                    break;
                }
        if (!next) return shown + " has no child " + std::string(seg);
        shown += "/" + std::string(seg);
        at = next;
    }
    return {};
}
}  // namespace

// seen goes up only on a class match, because && tests the name first. With n = 2 the first match
// makes it 1 and the walk goes on; the second makes it 2 and ends it.
Component* findComponent(Engine& engine, std::string_view className, int n) {
    Component* found = nullptr;
    int seen = 0;
    walkObjects(engine.root(), [&](Object& o) {
        for (auto& c : o.components())
            if (c->className() == className && ++seen == n) {
                found = c.get();
                return true;
            }
        return false;
    });
    return found;
}

namespace {
const std::vector<Binding>* clickBindings(const Object& o) { return o.button ? &o.button->onClick : nullptr; }
const std::vector<Binding>* editBindings(const Object& o) { return o.inputField ? &o.inputField->onEdit : nullptr; }

// bindingsOf selects click or edit bindings and gives null for objects without that control.
// Owners are compared by address, so two components of one class keep their own buttons apart.
Object* findBound(Engine& engine, const Component& owner, std::string_view handler,
                  const std::vector<Binding>* (*bindingsOf)(const Object&)) {
    std::string full = std::string(owner.className()) + "." + std::string(handler);
    Object* first = nullptr;
    Object* active = nullptr;
    walkObjects(engine.root(), [&](Object& o) {
        const std::vector<Binding>* list = bindingsOf(o);
        if (!list) return false;
        for (const Binding& b : *list)
            if (b.owner == &owner && b.handler == full) {
                if (!first) first = &o;
                // An active match ends the walk; an inactive one is only remembered, and the
                // search goes on.
                if (o.activeInHierarchy()) {
                    active = &o;
                    return true;
                }
            }
        return false;
    });
    return active ? active : first;
}
}  // namespace

Object* findBoundButton(Engine& engine, const Component& owner, std::string_view handler) {
    return findBound(engine, owner, handler, clickBindings);
}

Object* findBoundField(Engine& engine, const Component& owner, std::string_view handler) {
    return findBound(engine, owner, handler, editBindings);
}

std::string resolveTarget(Engine& engine, std::string_view text, Target& out) {
    out = Target{};
    if (text.empty()) return "an empty target";
    if (text.front() == '/') {
        Object* at = &engine.root();
        std::string why = descend(at, text, "");
        if (!why.empty()) return "no object at " + std::string(text) + " (" + why + ")";
        // Reached by "/" alone, whose segments are all empty.
        if (at == &engine.root()) return "the scene root is not a target";
        out.object = at;
        return {};
    }

    // "Shop#2.items/0" splits into "Shop#2" and ".items/0"; later the member becomes "items" and
    // "/0" is left to descend.
    std::size_t end = text.find_first_of("./");
    std::string_view compPart = text.substr(0, end);
    std::string_view rest = end == std::string_view::npos ? std::string_view{} : text.substr(end);
    int n = 1;
    std::string_view className = compPart;
    if (std::size_t hash = compPart.find('#'); hash != std::string_view::npos) {
        className = compPart.substr(0, hash);
        std::size_t index = 0;
        // The upper bound keeps the conversion to int in range.
        if (!parseIndex(compPart.substr(hash + 1), index) || index < 1 || index > 1000000)
            return "bad instance number in " + std::string(compPart);
        n = int(index);
    }
    Component* comp = findComponent(engine, className, n);
    if (!comp) {
        return n == 1 ? "no component " + std::string(className) + " on the current screen"
                      : "no instance " + std::to_string(n) + " of " + std::string(className);
    }
    out.component = comp;
    // Stays the target when no member is named, and is kept for handlers and plain fields; a
    // reference member overwrites it, possibly with null.
    out.object = &comp->object();

    std::string shown(compPart);
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        std::size_t slash = rest.find('/');
        out.member = std::string(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        // The finder holds a view of out.member, which must therefore be set before and stay
        // unchanged during describe().
        MemberFinder finder(out.member, out);
        comp->describe(finder);
        shown += "." + out.member;
        if (!finder.found) return std::string(className) + " has no field or handler " + out.member;
        if (out.kind == Target::ObjectTarget && !out.object) return shown + " is not wired (null)";
    }
    if (!rest.empty()) {
        if (out.kind != Target::ObjectTarget) return shown + " is not a reference; nothing lies below it";
        std::string why = descend(out.object, rest, shown);
        if (!why.empty()) return why;
    }
    return {};
}

}  // namespace tw
