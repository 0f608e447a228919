/*
 * Answers key queries from a scripted set and turns sound and share calls into journal lines. No
 * sound is played and nothing leaves the process; the one outside effect is the flag set on an
 * audio source.
 */
#include "backends/headless/journal_services.h"

#include "engine/scene.h"

namespace tw {

void ScriptedKeys::set(std::string_view key, bool held) {
    // Pressing a held key or releasing one that is not held changes nothing.
    if (held) held_.emplace(key);
    else if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
}

void JournalAudio::playOnce(Object& source) {
    // A play on an object without a source is the caller's mistake; the line
    // shows it instead of a clip name.
    journal_.add(source.audio ? "sound " + source.audio->clip : "sound (no source on " + source.name() + ")");
}

void JournalAudio::switchOn(Object& source) {
    // The line is written even for an object without a source, where there is no flag to set.
    if (source.audio) source.audio->on = true;
    journal_.add("audio on " + source.name());
}

namespace {
class JournalShareRequest : public ShareRequest {
public:
    explicit JournalShareRequest(Journal& journal) : journal_(journal) {}
    ShareRequest& addFile(const std::string& path) override {
        // Lines go out at once, so a request dropped before sending still shows its parts.
        journal_.add("share file " + path);
        return *this;
    }
    ShareRequest& setSubject(const std::string& subject) override {
        journal_.add("share subject " + subject);
        return *this;
    }
    ShareRequest& setText(const std::string& text) override {
        journal_.add("share text " + text);
        return *this;
    }
    void share() override { journal_.add("share send"); }

private:
    Journal& journal_;
};
}  // namespace

// The request refers to the journal, which must outlive it.
std::unique_ptr<ShareRequest> JournalShareSheet::createRequest() {
    return std::make_unique<JournalShareRequest>(journal_);
}

}  // namespace tw
