// Headless Java bridge: journals every call ("bridge class android.content.Intent")
// and hands out fresh handles; never fails.
#pragma once

#include <map>

#include "backends/headless/journal.h"
#include "engine/java_bridge.h"

namespace tw {

class JournalBridge : public JavaBridge {
public:
    explicit JournalBridge(Journal& journal) : journal_(journal) {}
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
    void release(Ref) override {}

private:
    Ref make(std::string describes);
    std::string describe(Ref ref) const;
    std::string describeArgs(const std::vector<Arg>& args) const;

    Journal& journal_;
    Ref next_ = 1;
    std::map<Ref, std::string> names_;  // what each handle stands for, for the journal
};

}  // namespace tw
