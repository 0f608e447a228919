// One small interface per platform service. Components see only these; the
// headless backend journals them, the desktop backend does the real thing.
// Platform faults are contained in the backend: nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tw {

class Object;

// Typed key-value store. A missing int reads 0, a missing string "".
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual std::int32_t getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual std::string getString(std::string_view key) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
};

// Keys held in the current frame ("escape": Escape or the Back key).
class KeyInput {
public:
    virtual ~KeyInput() = default;
    virtual bool isHeld(std::string_view key) const = 0;
};

class Audio {
public:
    virtual ~Audio() = default;
    // Plays the object's audio source once ("sound CLIP").
    virtual void playOnce(Object& source) = 0;
    // Switches the object's audio source on ("audio on OBJECT").
    virtual void switchOn(Object& source) = 0;
    // The object carrying a source is going away.
    virtual void released(Object& source) = 0;
};

class Network {
public:
    virtual ~Network() = default;
    virtual bool reachable() const = 0;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3, rows top to bottom
};

// The drawn frame and the device it is drawn on.
class Display {
public:
    virtual ~Display() = default;
    virtual int width() const = 0;  // pixels
    virtual int height() const = 0;
    virtual bool onDevice() const = 0;  // false: desktop preview
    // Copies the rectangle (0,0,w,h) of the last drawn frame; false on failure.
    virtual bool capture(int w, int h, RgbImage& out) = 0;
};

class Files {
public:
    virtual ~Files() = default;
    virtual std::string cacheDir() = 0;
    // The user's documents folder, where the review's exports go; empty when
    // none is known.
    virtual std::string documentsDir() = 0;
    // Creates or replaces the file; false (and logged by the backend) on failure.
    virtual bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) = 0;
    // Creates the file whole only when nothing has its name yet; never
    // replaces one, even one made at the same moment by another app.
    // This default checks the name first; a backend that can do it
    // atomically does.
    enum class Created { Written, Exists, Failed };
    virtual Created createFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return Created::Exists;
        return writeFile(path, bytes) ? Created::Written : Created::Failed;
    }
    // Where there is no documents folder (a browser): hands a finished file
    // to the user, as a download or through the share sheet; the platform
    // says what became of it. False when it cannot (the default).
    virtual bool handOver(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        (void)name;
        (void)bytes;
        return false;
    }
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// A native share sheet: one request carrying a file, a subject and a text.
class ShareRequest {
public:
    virtual ~ShareRequest() = default;
    virtual ShareRequest& addFile(const std::string& path) = 0;
    virtual ShareRequest& setSubject(const std::string& subject) = 0;
    virtual ShareRequest& setText(const std::string& text) = 0;
    virtual void share() = 0;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual std::unique_ptr<ShareRequest> createRequest() = 0;
};

// An interstitial advert of the advertising SDK. Callbacks arrive on the main
// thread, only while the object it was registered with exists.
class Interstitial {
public:
    virtual ~Interstitial() = default;
    virtual void registerWith(Object& owner) = 0;
    virtual void onLoaded(std::function<void()> handler) = 0;
    virtual void onFailedToLoad(std::function<void(const std::string&)> handler) = 0;
    virtual void onImpression(std::function<void()> handler) = 0;
    virtual void onClicked(std::function<void()> handler) = 0;
    virtual void onClosed(std::function<void()> handler) = 0;
    virtual void onActivityDestroyed(std::function<void()> handler) = 0;
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void dispose() = 0;
    virtual bool disposed() const = 0;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual void initialise() = 0;  // repeated calls are harmless
    virtual std::shared_ptr<Interstitial> create(const std::string& placementId) = 0;
};

class Log {
public:
    virtual ~Log() = default;
    virtual void debug(const std::string& line) = 0;
};

// The platform's monotonic clock, in microseconds. Input timestamps are
// readings of it; exact-time components measure with it, never with frames.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::int64_t nowUs() const = 0;
};

// The player's own sound switches, kept by the platform beside the window's
// settings (not in the game's preferences). Off: that kind of sound is not
// played; music switched off stops at once and comes back when switched on.
class SoundSwitches {
public:
    virtual ~SoundSwitches() = default;
    virtual bool musicOn() const = 0;
    virtual bool soundsOn() const = 0;
    virtual void setMusicOn(bool on) = 0;
    virtual void setSoundsOn(bool on) = 0;
};

// Sentences for a screen reader, said politely (after what it is reading)
// where the platform has one; what the screen shows says the same.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const std::string& sentence) = 0;
};

class JavaBridge;  // engine/java_bridge.h
// The game record's services, defined by the record layer: the engine only
// carries them to the components, which include their headers.
class GameRecorder;  // record/game_recorder.h
class GameHistory;   // record/game_history.h

// The contract with components. Always present (both backends give them; an
// engine given none puts in stand-ins, engine/stand_in_services.h; a
// component uses them without a check): prefs, display, files, shareSheet.
// May be absent (a component checks before each use and goes on without):
// keys, audio, network, urls, bridge, ads, log, recorder, history,
// soundSwitches, announcer. The clock is the engine's to read (Engine::clockUs reads 0
// without one); components never use it directly.
struct Services {
    PreferenceStore* prefs = nullptr;
    KeyInput* keys = nullptr;
    Audio* audio = nullptr;
    Network* network = nullptr;
    Display* display = nullptr;
    Files* files = nullptr;
    UrlOpener* urls = nullptr;
    ShareSheet* shareSheet = nullptr;
    JavaBridge* bridge = nullptr;
    AdsSdk* ads = nullptr;
    Log* log = nullptr;
    MonotonicClock* clock = nullptr;
    GameRecorder* recorder = nullptr;        // absent: games are not recorded
    GameHistory* history = nullptr;          // absent: no history, no review
    SoundSwitches* soundSwitches = nullptr;  // absent: no switches, everything sounds
    Announcer* announcer = nullptr;          // absent: no screen reader to tell
};

}  // namespace tw
