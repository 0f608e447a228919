// The Java bridge over JNI. Handles stand for global references the bridge
// owns until release(). After every JNI call a pending exception (a missing
// class is a pending NoClassDefFoundError) is described to the log, cleared,
// and the call returns 0 / nullopt / false. Main thread only.
#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/java_bridge.h"
#include "engine/services.h"

namespace tw {

class JniBridge : public JavaBridge {
public:
    // Hands out the running host activity as a local (or global) reference, or null.
    using ActivityProvider = std::function<jobject(JNIEnv&)>;

    JniBridge(JavaVM& vm, Log& log, ActivityProvider activity);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    Ref findClass(const std::string& dottedName) override;
    Ref newObject(Ref cls) override;
    std::optional<std::string> getStaticString(Ref cls, const std::string& field) override;
    Ref callStaticObject(Ref cls, const std::string& method, const std::string& signature,
                         const std::vector<Arg>& args) override;
    Ref callObject(Ref object, const std::string& method, const std::string& signature,
                   const std::vector<Arg>& args) override;
    bool callVoid(Ref object, const std::string& method, const std::string& signature,
                  const std::vector<Arg>& args) override;
    Ref hostActivity() override;
    void release(Ref ref) override;

    std::size_t heldCount() const { return refs_.size(); }

    // On Android: the activity object the host passed in (a global reference it keeps).
    static ActivityProvider activityObject(jobject activity);
    // A static no-argument method of the activity's class returning the activity,
    // e.g. a test host's `static HostActivity current()`.
    static ActivityProvider staticActivity(std::string dottedClass, std::string method);

private:
    JNIEnv* env();
    // Runs body with the thread's JNIEnv inside a local frame; onFailure without one.
    template <class R, class Body>
    R run(R onFailure, Body&& body);
    jobject target(Ref ref, const std::string& what);  // null logged
    // True (and logged, cleared) when the last call left an exception pending.
    bool failed(JNIEnv& env, const std::string& what);
    Ref hold(JNIEnv& env, jobject local);
    jobject lookup(Ref ref) const;
    bool makeArgs(JNIEnv& env, const std::vector<Arg>& args, std::vector<jvalue>& out, const std::string& what);
    Ref finishObject(JNIEnv& env, jobject result, const std::string& what);

    JavaVM& vm_;
    Log& log_;
    ActivityProvider activity_;
    bool envFailureLogged_ = false;
    Ref next_ = 1;
    std::unordered_map<Ref, jobject> refs_;
};

}  // namespace tw
