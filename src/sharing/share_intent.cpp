/*
 * Builds an Android send intent through the Java bridge and opens a chooser for it.
 * sendShareIntent goes step by step: create the intent, set its action, attach the picture's Uri,
 * type, subject and text, then wrap it in a chooser and start that from the host activity. The
 * first step that fails ends the route and its name is returned, while an empty string means that
 * startActivity was reached and succeeded. Object handles are kept in Held, so an early return
 * releases what was acquired so far.
 */
#include "sharing/share_intent.h"

#include <utility>

#include "sharing/share_texts.h"

namespace tw {

namespace {

constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kUriClass = "android.net.Uri";
// JNI method descriptors: parameter types in parentheses, then the return type, with L...; around
// a class name and V for void. This one takes a String and returns an Intent.
constexpr const char* kStringToIntent = "(Ljava/lang/String;)Landroid/content/Intent;";
// putExtra is overloaded in Java, so the descriptor picks the version: this one takes a Parcelable
// such as the Uri, kPutString takes text.
constexpr const char* kPutParcelable = "(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;";
constexpr const char* kPutString = "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;";
constexpr const char* kParse = "(Ljava/lang/String;)Landroid/net/Uri;";
// Names CharSequence, the declared parameter type, although a String is passed; a descriptor has
// to match the declaration, not the argument.
constexpr const char* kCreateChooser = "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;";
constexpr const char* kStartActivity = "(Landroid/content/Intent;)V";

// Releases a bridge handle when the route ends, at whichever step.
class Held {
public:
    Held(JavaBridge& bridge, JavaBridge::Ref ref) : bridge_(bridge), ref_(ref) {}
    // Not copyable, since two owners would release the same handle twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        // A ref of 0 stands for a failed call, and there is nothing to release.
        if (ref_) bridge_.release(ref_);
    }
    explicit operator bool() const { return ref_ != 0; }
    JavaBridge::Ref get() const { return ref_; }

private:
    // Held by reference, so the bridge must outlive the handle.
    JavaBridge& bridge_;
    JavaBridge::Ref ref_;
};

}  // namespace

std::string sendShareIntent(JavaBridge& bridge, const std::string& filePath, const std::string& subject,
                            const std::string& text) {
    using Args = std::vector<JavaBridge::Arg>;
    Held intentClass(bridge, bridge.findClass(kIntentClass));
    if (!intentClass) return "class android.content.Intent";
    Held intent(bridge, bridge.newObject(intentClass.get()));
    if (!intent) return "new Intent";

    auto action = bridge.getStaticString(intentClass.get(), "ACTION_SEND");
    if (!action) return "ACTION_SEND";
    // setAction returns the Intent again as another handle. The temporary Held tests it and
    // releases it at the end of the condition; `intent` stays valid for the next steps. The
    // putExtra and setType calls below work the same way.
    if (!Held(bridge, bridge.callObject(intent.get(), "setAction", kStringToIntent, Args{*action})))
        return "setAction";

    Held uriClass(bridge, bridge.findClass(kUriClass));
    if (!uriClass) return "class android.net.Uri";
    // Three slashes and an unescaped blank: the path goes in as it is.
    Held uri(bridge, bridge.callStaticObject(uriClass.get(), "parse", kParse, Args{"file://" + filePath}));
    if (!uri) return "Uri.parse";

    auto stream = bridge.getStaticString(intentClass.get(), "EXTRA_STREAM");
    if (!stream) return "EXTRA_STREAM";
    if (!Held(bridge, bridge.callObject(intent.get(), "putExtra", kPutParcelable, Args{*stream, uri.get()})))
        return "putExtra EXTRA_STREAM";
    if (!Held(bridge,
              bridge.callObject(intent.get(), "setType", kStringToIntent, Args{std::string(share::kMimeType)})))
        return "setType";

    auto subjectKey = bridge.getStaticString(intentClass.get(), "EXTRA_SUBJECT");
    if (!subjectKey) return "EXTRA_SUBJECT";
    if (!Held(bridge, bridge.callObject(intent.get(), "putExtra", kPutString, Args{*subjectKey, subject})))
        return "putExtra EXTRA_SUBJECT";
    auto textKey = bridge.getStaticString(intentClass.get(), "EXTRA_TEXT");
    if (!textKey) return "EXTRA_TEXT";
    if (!Held(bridge, bridge.callObject(intent.get(), "putExtra", kPutString, Args{*textKey, text})))
        return "putExtra EXTRA_TEXT";

    Held activity(bridge, bridge.hostActivity());
    if (!activity) return "host activity";
    // The chooser takes the finished intent as an argument, so the extras have to be in place
    // before this call.
    Held chooser(bridge, bridge.callStaticObject(intentClass.get(), "createChooser", kCreateChooser,
                                                 Args{intent.get(), std::string(share::kChooserTitle)}));
    if (!chooser) return "createChooser";
    if (!bridge.callVoid(activity.get(), "startActivity", kStartActivity, Args{chooser.get()}))
        return "startActivity";
    return {};
}

}  // namespace tw
