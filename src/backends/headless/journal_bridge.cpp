/*
 * Stands in for Java by writing journal lines and inventing handles, with no VM behind them. Each
 * handle maps to a text saying how it was obtained, and later lines use that text to name classes
 * and handle arguments. Texts therefore grow along a chain of calls.
 */
#include "backends/headless/journal_bridge.h"

namespace tw {

// Numbers rise from 1 and are not reused, so 0 stays free to mean null.
JavaBridge::Ref JournalBridge::make(std::string describes) {
    Ref r = next_++;
    names_[r] = std::move(describes);
    return r;
}

// Handle 0 and unknown handles both read as "null".
std::string JournalBridge::describe(Ref ref) const {
    auto it = names_.find(ref);
    return it == names_.end() ? "null" : it->second;
}

// Each argument brings its own leading space, so an empty list adds nothing; "a" and handle 0 give
// " a null".
std::string JournalBridge::describeArgs(const std::vector<Arg>& args) const {
    std::string out;
    for (const Arg& a : args) {
        out += ' ';
        if (auto* s = std::get_if<std::string>(&a)) out += *s;
        else out += describe(std::get<Ref>(a));
    }
    return out;
}

JavaBridge::Ref JournalBridge::findClass(const std::string& dottedName) {
    journal_.add("bridge class " + dottedName);
    return make(dottedName);
}

JavaBridge::Ref JournalBridge::newObject(Ref cls) {
    journal_.add("bridge new " + describe(cls));
    return make("new " + describe(cls));
}

std::optional<std::string> JournalBridge::getStaticString(Ref cls, const std::string& field) {
    journal_.add("bridge static " + describe(cls) + "." + field);
    // The answer is the field's own path, which shows up recognisably when passed on as an
    // argument.
    return describe(cls) + "." + field;
}

JavaBridge::Ref JournalBridge::callStaticObject(Ref cls, const std::string& method, const std::string&,
                                                const std::vector<Arg>& args) {
    journal_.add("bridge call-static " + describe(cls) + "." + method + describeArgs(args));
    return make(describe(cls) + "." + method + "()");
}

// The receiver is left out of both the line and the new handle's text.
JavaBridge::Ref JournalBridge::callObject(Ref, const std::string& method, const std::string&,
                                          const std::vector<Arg>& args) {
    journal_.add("bridge call " + method + describeArgs(args));
    return make(method + "()");
}

bool JournalBridge::callVoid(Ref object, const std::string& method, const std::string&,
                             const std::vector<Arg>& args) {
    (void)object;
    journal_.add("bridge call " + method + describeArgs(args));
    return true;
}

JavaBridge::Ref JournalBridge::hostActivity() {
    journal_.add("bridge activity");
    return make("activity");
}

}  // namespace tw
