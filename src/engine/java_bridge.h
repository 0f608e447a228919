// A bridge to the host's Java classes (Android's, on a device). References are
// opaque handles owned by the bridge; 0 is null and also means "failed".
// A failure (missing class or member, a pending Java exception) is cleared and
// logged inside the bridge and reported as 0 / nullopt / false; nothing throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tw {

class JavaBridge {
public:
    using Ref = std::uint64_t;
    using Arg = std::variant<Ref, std::string>;  // an object, or a string made into a Java String

    virtual ~JavaBridge() = default;
    virtual Ref findClass(const std::string& dottedName) = 0;  // "android.content.Intent"
    virtual Ref newObject(Ref cls) = 0;                        // no-argument constructor
    virtual std::optional<std::string> getStaticString(Ref cls, const std::string& field) = 0;
    // JNI signatures, e.g. "(Ljava/lang/String;)Landroid/net/Uri;".
    virtual Ref callStaticObject(Ref cls, const std::string& method, const std::string& signature,
                                 const std::vector<Arg>& args) = 0;
    virtual Ref callObject(Ref object, const std::string& method, const std::string& signature,
                           const std::vector<Arg>& args) = 0;
    virtual bool callVoid(Ref object, const std::string& method, const std::string& signature,
                          const std::vector<Arg>& args) = 0;
    virtual Ref hostActivity() = 0;
    virtual void release(Ref ref) = 0;
};

}  // namespace tw
