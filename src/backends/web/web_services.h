// The browser's platform services, each a thin wrapper over a call into the
// page (js_imports.h). The preference store is read whole from IndexedDB
// before the app starts and written through on every change; the page
// commits each write with strict durability, in order. The games store is
// browser_game_store.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/services.h"

namespace tw {

class BrowserPreferenceStore : public PreferenceStore {
public:
    // A value as the page keeps it: "i:42" or "s:text".
    void loadEncoded(const std::string& key, const std::string& encoded);
    std::int32_t getInt(std::string_view key) override;
    void setInt(std::string_view key, std::int32_t value) override;
    std::string getString(std::string_view key) override;
    void setString(std::string_view key, std::string_view value) override;

private:
    struct Value {
        bool isString = false;
        std::int32_t number = 0;
        std::string text;
    };
    void put(std::string_view key, const Value& value);
    std::map<std::string, Value, std::less<>> values_;
};

// Web Audio plays the app's own synthesised clips (made once by the page
// through tw_web_sound_samples); the page starts its audio context at the
// first tap, as browsers ask.
class WebAudio : public Audio, public SoundSwitches {
public:
    void playOnce(Object& source) override;
    void switchOn(Object& source) override;
    void released(Object& source) override;
    bool musicOn() const override { return music_; }
    bool soundsOn() const override { return sounds_; }
    void setMusicOn(bool on) override;
    void setSoundsOn(bool on) override { sounds_ = on; }

private:
    void play(Object& source, bool loop);
    bool music_ = true, sounds_ = true;
    ObjectId musicSource_ = 0;
    bool musicPlaying_ = false;
};

// navigator.onLine, told by the page on its online and offline events.
class BrowserNetwork : public Network {
public:
    bool reachable() const override;
};

// performance.now(), the clock the events' timeStamp is read on, in µs.
class PerformanceClock : public MonotonicClock {
public:
    std::int64_t nowUs() const override;
};

class WindowUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

class ConsoleLog : public Log {
public:
    void debug(const std::string& line) override;
};

// Files live in memory: the page has no folders. A shared file is the one
// thing that leaves, through the share sheet.
class MemoryFiles : public Files {
public:
    std::string cacheDir() override { return "/cache"; }
    std::string documentsDir() override { return ""; }  // a page has no documents folder
    bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
    // The page shares the file where the browser shares files, else
    // downloads it, and says which (and whether a share went out).
    bool handOver(const std::string& name, const std::vector<std::uint8_t>& bytes) override;
    const std::vector<std::uint8_t>* find(const std::string& path) const;

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

// The Web Share API with the file where the browser can share files, else
// the file downloaded and the page saying so.
class BrowserShareSheet : public ShareSheet {
public:
    explicit BrowserShareSheet(const MemoryFiles& files) : files_(files) {}
    std::unique_ptr<ShareRequest> createRequest() override;

private:
    const MemoryFiles& files_;
};

}  // namespace tw
