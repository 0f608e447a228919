/*
 * Carries bridge calls into a Java VM through JNI and reports failures as log lines and empty
 * results. Each operation runs inside a wrapper that finds the thread's environment and opens a
 * local reference frame, so temporary objects vanish when it returns. Objects handed to the caller
 * are first turned into global references and filed under a number, which stays valid until it is
 * released or the bridge is destroyed. Java exceptions are checked and cleared after the steps
 * that can throw, because most JNI calls are not allowed while one is pending.
 */
#include "backends/jni/jni_bridge.h"

#include <cassert>
#include <utility>

#include "backends/jni/jni_strings.h"

namespace tw {

namespace {

// Every local reference a bridge call makes dies with its frame.
class LocalFrame {
public:
    // A failed push leaves no frame of ours, and popping then would discard the caller's
    // references; hence the flag.
    explicit LocalFrame(JNIEnv& env) : env_(env), pushed_(env.PushLocalFrame(16) == JNI_OK) {}
    ~LocalFrame() {
        if (pushed_) env_.PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return pushed_; }

private:
    JNIEnv& env_;
    bool pushed_;
};

struct Signature {
    std::size_t params = 0;
    bool onlyReferenceParams = true;
    char result = 0;  // 'L' for any object or array, 'V', or a primitive's letter
};

// "(Ljava/lang/String;I)V" -> 2 params, not only references, result 'V'.
Signature parseSignature(const std::string& s) {
    Signature sig;
    std::size_t i = 1;
    auto skipType = [&](char& kind) {
        // Brackets fix the kind as 'L' before the element type is read, so "[I" counts as one
        // reference, not as an int.
        while (i < s.size() && s[i] == '[') {
            kind = 'L';
            ++i;
        }
        if (i >= s.size()) return;
        if (s[i] == 'L') {
            kind = 'L';
            i = s.find(';', i);
            // A class name without its ';' jumps to the end of the text, which stops the loop and
            // leaves the missing ')' to the assert.
            i = i == std::string::npos ? s.size() : i + 1;
        } else {
            if (kind != 'L') kind = s[i];
            ++i;
        }
    };
    assert(!s.empty() && s[0] == '(' && "JniBridge: a method signature starts with '('");
    while (i < s.size() && s[i] != ')') {
        char kind = 0;
        skipType(kind);
        ++sig.params;
        sig.onlyReferenceParams = sig.onlyReferenceParams && kind == 'L';
    }
    assert(i < s.size() && "JniBridge: a method signature has a ')'");
    ++i;
    // The same step reads the result type, so an array result also becomes 'L'.
    skipType(sig.result);
    return sig;
}

// These are programming errors, so they are caught by asserts alone. With NDEBUG the asserts
// vanish, and the casts below keep the unused names from causing warnings.
void checkCall(const std::string& signature, std::size_t argCount, bool wantsVoid) {
    Signature sig = parseSignature(signature);
    assert(sig.params == argCount && "JniBridge: the arguments do not match the method signature");
    assert(sig.onlyReferenceParams && "JniBridge: only object and string parameters can be passed");
    assert((wantsVoid ? sig.result == 'V' : sig.result == 'L') &&
           "JniBridge: the signature's result does not fit the call");
    (void)sig;
    (void)argCount;
    (void)wantsVoid;
}

// JNI wants "java/lang/String" where callers write "java.lang.String".
std::string slashed(std::string name) {
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes characters beyond
// U+FFFF and embedded zeros differently. The result is a local reference, or null with an
// exception pending.
jstring newString(JNIEnv& env, const std::string& utf8) {
    std::u16string units = utf16FromUtf8(utf8);
    return env.NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string readString(JNIEnv& env, jstring s) {
    // The length counts UTF-16 units, not characters. GetStringRegion copies into our buffer, so
    // there is nothing to release afterwards.
    const jsize length = env.GetStringLength(s);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env.GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf8FromUtf16(units);
}

}  // namespace

JniBridge::JniBridge(JavaVM& vm, Log& log, ActivityProvider activity)
    : vm_(vm), log_(log), activity_(std::move(activity)) {}

JniBridge::~JniBridge() {
    JNIEnv* e = env();
    if (!e) return;
    // Global references keep their Java objects alive until deleted, so handles the caller did not
    // release are dropped here.
    for (auto& [ref, object] : refs_) e->DeleteGlobalRef(object);
}

// An environment belongs to one thread, so it is looked up for each operation and not stored.
JNIEnv* JniBridge::env() {
    void* e = nullptr;
    jint status = vm_.GetEnv(&e, JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) status = vm_.AttachCurrentThread(&e, nullptr);
    if (status != JNI_OK || !e) {
        // Logged once per bridge, since otherwise every later call would repeat the line.
        if (!envFailureLogged_) log_.debug("java bridge: no JNI environment on this thread");
        envFailureLogged_ = true;
        return nullptr;
    }
    return static_cast<JNIEnv*>(e);
}

bool JniBridge::failed(JNIEnv& env, const std::string& what) {
    if (!env.ExceptionCheck()) return false;
    jthrowable thrown = env.ExceptionOccurred();
    // The exception has to be cleared before toString can be looked up or called; the local
    // reference keeps the object for describing.
    env.ExceptionClear();
    std::string description = "a Java exception";
    jclass throwableClass = env.GetObjectClass(thrown);
    jmethodID toString = env.GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
    jstring text = toString ? static_cast<jstring>(env.CallObjectMethod(thrown, toString)) : nullptr;
    if (env.ExceptionCheck()) env.ExceptionClear();  // describing it failed too; keep the plain words
    else if (text) description = readString(env, text);
    log_.debug("java bridge: " + what + " failed: " + description);
    return true;
}

// The local reference dies with the frame, so the global one must be made before the operation
// returns. A null object, or no memory for a new reference, gives handle 0.
JavaBridge::Ref JniBridge::hold(JNIEnv& env, jobject local) {
    jobject global = env.NewGlobalRef(local);
    if (!global) return 0;
    Ref r = next_++;
    refs_[r] = global;
    return r;
}

jobject JniBridge::lookup(Ref ref) const {
    if (ref == 0) return nullptr;
    auto it = refs_.find(ref);
    // Handle 0 is a legitimate null, but an unknown number is a caller's mistake: it stops a debug
    // build and acts as null where asserts are off.
    assert(it != refs_.end() && "JniBridge: a handle was used after its release or came from elsewhere");
    return it == refs_.end() ? nullptr : it->second;
}

bool JniBridge::makeArgs(JNIEnv& env, const std::vector<Arg>& args, std::vector<jvalue>& out,
                         const std::string& what) {
    out.resize(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (auto* s = std::get_if<std::string>(&args[i])) {
            out[i].l = newString(env, *s);
            // Checked after each string, because the next one may not be created with an exception
            // pending.
            if (failed(env, what + " (string argument)") || !out[i].l) return false;
        } else {
            // Handle 0 passes a Java null, which is allowed for arguments though not for the
            // target of a call.
            out[i].l = lookup(std::get<Ref>(args[i]));
        }
    }
    return true;
}

JavaBridge::Ref JniBridge::finishObject(JNIEnv& env, jobject result, const std::string& what) {
    // The exception check comes first: a throwing call also yields null, and would otherwise be
    // logged as having returned null with its exception still pending.
    if (failed(env, what)) return 0;
    if (!result) {
        log_.debug("java bridge: " + what + " returned null");
        return 0;
    }
    return hold(env, result);
}

template <class R, class Body>
R JniBridge::run(R onFailure, Body&& body) {
    // The frame is destroyed after the body's result is computed, so a body may return a handle or
    // a copied string but not a local reference.
    JNIEnv* e = env();
    if (!e) return onFailure;
    LocalFrame frame(*e);
    if (!frame.ok()) {
        // A failed push leaves an OutOfMemoryError pending, which this logs and clears.
        failed(*e, "PushLocalFrame");
        return onFailure;
    }
    return body(*e);
}

// Calling through a null object can crash the VM, so each caller gives up when this returns null.
jobject JniBridge::target(Ref ref, const std::string& what) {
    jobject object = lookup(ref);
    if (!object) log_.debug("java bridge: " + what + " on null");
    return object;
}

JavaBridge::Ref JniBridge::findClass(const std::string& dottedName) {
    return run<Ref>(0, [&](JNIEnv& e) {
        // FindClass is evaluated before finishObject is entered, so a class that is not found
        // arrives there as a pending exception.
        return finishObject(e, e.FindClass(slashed(dottedName).c_str()), "class " + dottedName);
    });
}

JavaBridge::Ref JniBridge::newObject(Ref cls) {
    return run<Ref>(0, [&](JNIEnv& e) -> Ref {
        auto c = static_cast<jclass>(target(cls, "new"));
        if (!c) return 0;
        // Looks up the constructor without parameters only; a class lacking one is logged and
        // gives handle 0.
        jmethodID init = e.GetMethodID(c, "<init>", "()V");
        if (failed(e, "constructor")) return 0;
        return finishObject(e, e.NewObject(c, init), "new object");
    });
}

std::optional<std::string> JniBridge::getStaticString(Ref cls, const std::string& field) {
    using Result = std::optional<std::string>;
    return run<Result>(std::nullopt, [&](JNIEnv& e) -> Result {
        auto c = static_cast<jclass>(target(cls, "static field " + field));
        if (!c) return std::nullopt;
        // The field must be declared as String exactly, since the lookup goes by type as well as
        // name.
        jfieldID id = e.GetStaticFieldID(c, field.c_str(), "Ljava/lang/String;");
        if (failed(e, "static field " + field)) return std::nullopt;
        auto value = static_cast<jstring>(e.GetStaticObjectField(c, id));
        if (failed(e, "static field " + field)) return std::nullopt;
        if (!value) {
            log_.debug("java bridge: static field " + field + " is null");
            return std::nullopt;
        }
        // The text is copied out while the frame still holds the string.
        return readString(e, value);
    });
}

JavaBridge::Ref JniBridge::callStaticObject(Ref cls, const std::string& method, const std::string& signature,
                                            const std::vector<Arg>& args) {
    checkCall(signature, args.size(), false);
    return run<Ref>(0, [&](JNIEnv& e) -> Ref {
        auto c = static_cast<jclass>(target(cls, method));
        if (!c) return 0;
        jmethodID id = e.GetStaticMethodID(c, method.c_str(), signature.c_str());
        std::vector<jvalue> values;
        // The order matters: a failed method lookup must be cleared before makeArgs creates
        // strings, and the id is used only if both succeed.
        if (failed(e, "static method " + method) || !makeArgs(e, args, values, method)) return 0;
        return finishObject(e, e.CallStaticObjectMethodA(c, id, values.data()), method);
    });
}

JavaBridge::Ref JniBridge::callObject(Ref object, const std::string& method, const std::string& signature,
                                      const std::vector<Arg>& args) {
    checkCall(signature, args.size(), false);
    return run<Ref>(0, [&](JNIEnv& e) -> Ref {
        jobject o = target(object, method);
        if (!o) return 0;
        // The method is looked up on the object's runtime class, so the caller need not know which
        // class that is.
        jmethodID id = e.GetMethodID(e.GetObjectClass(o), method.c_str(), signature.c_str());
        std::vector<jvalue> values;
        if (failed(e, "method " + method) || !makeArgs(e, args, values, method)) return 0;
        return finishObject(e, e.CallObjectMethodA(o, id, values.data()), method);
    });
}

bool JniBridge::callVoid(Ref object, const std::string& method, const std::string& signature,
                         const std::vector<Arg>& args) {
    checkCall(signature, args.size(), true);
    return run<bool>(false, [&](JNIEnv& e) {
        jobject o = target(object, method);
        if (!o) return false;
        jmethodID id = e.GetMethodID(e.GetObjectClass(o), method.c_str(), signature.c_str());
        std::vector<jvalue> values;
        if (failed(e, "method " + method) || !makeArgs(e, args, values, method)) return false;
        e.CallVoidMethodA(o, id, values.data());
        // With no result to inspect, a pending exception is the only sign of failure.
        return !failed(e, method);
    });
}

JavaBridge::Ref JniBridge::hostActivity() {
    return run<Ref>(0, [&](JNIEnv& e) -> Ref {
        if (!activity_) {
            log_.debug("java bridge: no host activity is configured");
            return 0;
        }
        // The provider may leave an exception pending or return null; both are logged and become
        // handle 0. Its result is taken as a local reference, freed with the frame.
        return finishObject(e, activity_(e), "host activity");
    });
}

// Handle 0, an unknown handle and a second release are ignored. Using the handle afterwards trips
// the assert in lookup.
void JniBridge::release(Ref ref) {
    auto it = refs_.find(ref);
    if (it == refs_.end()) return;
    if (JNIEnv* e = env()) e->DeleteGlobalRef(it->second);
    refs_.erase(it);
}

JniBridge::ActivityProvider JniBridge::activityObject(jobject activity) {
    // Only the raw reference is captured, so it must be a global one that outlives the provider. A
    // new local reference is returned each time, leaving the original untouched when the frame is
    // popped.
    return [activity](JNIEnv& env) { return env.NewLocalRef(activity); };
}

// Asks Java for the activity on each use, so the answer follows whatever the static method
// currently returns.
JniBridge::ActivityProvider JniBridge::staticActivity(std::string dottedClass, std::string method) {
    return [cls = slashed(std::move(dottedClass)), method = std::move(method)](JNIEnv& env) -> jobject {
        jclass c = env.FindClass(cls.c_str());
        if (!c) return nullptr;  // the exception stays pending for the bridge to report
        // The method must take nothing and be declared to return the class itself: "a.b.C" gives
        // "()La/b/C;". One declared to return a base class is not found.
        jmethodID id = env.GetStaticMethodID(c, method.c_str(), ("()L" + cls + ";").c_str());
        if (!id) return nullptr;
        return env.CallStaticObjectMethod(c, id);
    };
}

}  // namespace tw
