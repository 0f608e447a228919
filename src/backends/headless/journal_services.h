// Headless services that only record what the app asks of the platform, one
// journal line per call, and answer from scripted state.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "backends/headless/journal.h"
#include "engine/services.h"

namespace tw {

// Keys held as the script says ("key escape down").
class ScriptedKeys : public KeyInput {
public:
    bool isHeld(std::string_view key) const override { return held_.count(key) != 0; }
    void set(std::string_view key, bool held);
    void releaseAll() { held_.clear(); }

private:
    std::set<std::string, std::less<>> held_;
};

// "sound CLIP" for a one-shot play, "audio on OBJECT" for a source switched on.
class JournalAudio : public Audio {
public:
    explicit JournalAudio(Journal& journal) : journal_(journal) {}
    void playOnce(Object& source) override;
    void switchOn(Object& source) override;
    void released(Object&) override {}

private:
    Journal& journal_;
};

class ScriptedNetwork : public Network {
public:
    bool reachable() const override { return reachable_; }
    void set(bool reachable) { reachable_ = reachable; }

private:
    bool reachable_ = true;
};

class JournalUrlOpener : public UrlOpener {
public:
    explicit JournalUrlOpener(Journal& journal) : journal_(journal) {}
    void open(const std::string& url) override { journal_.add("url open " + url); }

private:
    Journal& journal_;
};

// Each part of a share request is journalled as it is added, then "share send".
class JournalShareSheet : public ShareSheet {
public:
    explicit JournalShareSheet(Journal& journal) : journal_(journal) {}
    std::unique_ptr<ShareRequest> createRequest() override;

private:
    Journal& journal_;
};

// "say SENTENCE" for each sentence handed to a screen reader.
class JournalAnnouncer : public Announcer {
public:
    explicit JournalAnnouncer(Journal& journal) : journal_(journal) {}
    void announce(const std::string& sentence) override { journal_.add("say " + sentence); }

private:
    Journal& journal_;
};

class JournalLog : public Log {
public:
    explicit JournalLog(Journal& journal) : journal_(journal) {}
    void debug(const std::string& line) override { journal_.add("log " + line); }

private:
    Journal& journal_;
};

}  // namespace tw
