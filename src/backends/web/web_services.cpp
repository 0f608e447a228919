/*
 * Carries the engine's requests for preferences, sound, time, files and sharing to the page
 * through the tw_js_ calls. What must be answered without the page stays in C++: a map of
 * preferences, the music state and the written files. Preferences enter the map through
 * loadEncoded, are read from it, and are written to both the map and the page by put. A share
 * request looks up its bytes in the MemoryFiles that writeFile fills, so the file has to be
 * written before share().
 */
#include "backends/web/web_services.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>

#include "backends/web/js_imports.h"

namespace tw {

// Fills the map directly and not through put, so loading sends nothing back to the page. The text
// after the prefix is kept whole: "s:i:5" loads as the text "i:5".
void BrowserPreferenceStore::loadEncoded(const std::string& key, const std::string& encoded) {
    Value v;
    if (encoded.rfind("s:", 0) == 0) {
        v.isString = true;
        v.text = encoded.substr(2);
    } else if (encoded.rfind("i:", 0) == 0) {
        v.number = static_cast<std::int32_t>(std::strtol(encoded.c_str() + 2, nullptr, 10));
    } else {
        return;  // not ours
    }
    values_[key] = std::move(v);
}

// A missing key and one holding text both read as 0; nothing is converted between the two kinds.
std::int32_t BrowserPreferenceStore::getInt(std::string_view key) {
    auto it = values_.find(key);
    return it == values_.end() || it->second.isString ? 0 : it->second.number;
}

std::string BrowserPreferenceStore::getString(std::string_view key) {
    auto it = values_.find(key);
    return it == values_.end() || !it->second.isString ? std::string() : it->second.text;
}

void BrowserPreferenceStore::setInt(std::string_view key, std::int32_t value) { put(key, Value{false, value, {}}); }

void BrowserPreferenceStore::setString(std::string_view key, std::string_view value) {
    put(key, Value{true, 0, std::string(value)});
}

// Replaces the whole Value, so a key that changes kind keeps nothing of the old one. The encoding
// must match what loadEncoded parses.
void BrowserPreferenceStore::put(std::string_view key, const Value& value) {
    const std::string k(key);
    values_[k] = value;
    const std::string encoded = value.isString ? "s:" + value.text : "i:" + std::to_string(value.number);
    tw_js_store_put(k.c_str(), encoded.c_str());
}

void WebAudio::playOnce(Object& source) { play(source, false); }

void WebAudio::switchOn(Object& source) {
    if (!source.audio) return;
    // If this source's music is already playing it is stopped first, so switching on starts it
    // afresh.
    released(source);
    source.audio->on = true;
    play(source, source.audio->loop);
}

void WebAudio::released(Object& source) {
    if (source.id() == musicSource_ && musicPlaying_) {
        tw_js_stop_music();
        musicPlaying_ = false;
    }
}

void WebAudio::play(Object& source, bool loop) {
    if (!source.audio) return;
    const std::string& clip = source.audio->clip;
    const bool isMusic = clip == "music";
    // Remembered even while music is off, so that setMusicOn(true) knows there is music to start.
    if (isMusic) musicSource_ = source.id();
    if (isMusic ? !music_ : !sounds_) return;
    if (isMusic) musicPlaying_ = true;
    tw_js_play(clip.c_str(), loop || isMusic);
}

// An unchanged setting returns early; otherwise a second "on" would call play again over running
// music.
void WebAudio::setMusicOn(bool on) {
    if (on == music_) return;
    music_ = on;
    if (!on && musicPlaying_) {
        tw_js_stop_music();
        musicPlaying_ = false;
    } else if (on && musicSource_) {
        tw_js_play("music", 1);
        musicPlaying_ = true;
    }
}

bool BrowserNetwork::reachable() const { return tw_js_online() != 0; }

// The reading is in milliseconds, so 12.3456 becomes 12346 µs.
std::int64_t PerformanceClock::nowUs() const { return std::llround(emscripten_get_now() * 1000.0); }

void WindowUrlOpener::open(const std::string& url) { tw_js_open_url(url.c_str()); }

void ConsoleLog::debug(const std::string& line) { tw_js_log(line.c_str()); }

bool MemoryFiles::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    files_[path] = bytes;
    return true;
}

bool MemoryFiles::handOver(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return tw_js_hand_over(name.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

const std::vector<std::uint8_t>* MemoryFiles::find(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

namespace {
class BrowserShareRequest : public ShareRequest {
public:
    explicit BrowserShareRequest(const MemoryFiles& files) : files_(files) {}
    ShareRequest& addFile(const std::string& path) override {
        path_ = path;
        return *this;
    }
    ShareRequest& setSubject(const std::string& subject) override {
        subject_ = subject;
        return *this;
    }
    ShareRequest& setText(const std::string& text) override {
        text_ = text;
        return *this;
    }
    void share() override {
        const std::vector<std::uint8_t>* bytes = path_.empty() ? nullptr : files_.find(path_);
        // "/cache/a.png" gives "a.png"; without a slash npos + 1 wraps to 0 and the whole path is
        // the name.
        const std::string name = path_.substr(path_.find_last_of('/') + 1);
        tw_js_offer_file(name.c_str(), bytes ? bytes->data() : nullptr, bytes ? static_cast<int>(bytes->size()) : 0,
                         subject_.c_str(), text_.c_str());
    }

private:
    const MemoryFiles& files_;
    std::string path_, subject_, text_;
};
}  // namespace

std::unique_ptr<ShareRequest> BrowserShareSheet::createRequest() {
    return std::make_unique<BrowserShareRequest>(files_);
}

}  // namespace tw
