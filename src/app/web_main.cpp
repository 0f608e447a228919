// tockwise in the browser: the app assembled on the web backend
// (src/backends/web) and the entry points the page calls (web/site/tockwise.js).
// Everything lives until the page goes; the page drives it from its events
// and the timer tw_js_frame_at asks for.
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/scene_colors.h"
#include "art/app_pictures.h"
#include "backends/desktop/house_ads.h"
#include "backends/desktop/sound_synth.h"
#include "backends/render/scene_layout.h"
#include "backends/web/accessibility_mirror.h"
#include "backends/web/browser_game_store.h"
#include "backends/web/canvas_window.h"
#include "backends/web/web_loop.h"
#include "backends/web/web_services.h"
#include "engine/component.h"
#include "game/prefs_keys.h"
#include "screens/build_settings.h"
#include "screens/screens.h"

namespace {

struct WebApp {
    tw::BrowserPreferenceStore prefs;
    tw::WebAudio audio;
    tw::BrowserNetwork network;
    tw::MemoryFiles files;
    tw::WindowUrlOpener urls;
    tw::BrowserShareSheet shareSheet{files};
    tw::ConsoleLog log;
    tw::PerformanceClock clock;
    tw::BrowserGameStore games;
    tw::CanvasWindow window{tw::appPictures(), tw::appSceneColors()};
    tw::AccessibilityMirror mirror;
    std::unique_ptr<tw::Engine> engine;
    std::unique_ptr<tw::WebLoop> loop;
    std::unique_ptr<tw::HouseAds> ads;
    tw::Samples samples;  // the last clip handed to the page
    std::string described;
};

std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x20) {
            out += c == '\n' ? "\\n" : " ";
            continue;
        }
        out += char(c);
    }
    return out + "\"";
}

WebApp& app() {
    static WebApp* a = new WebApp;  // never destroyed: the page ends the process
    return *a;
}

void wakeNow() {
    WebApp& a = app();
    if (!a.loop) return;
    a.loop->wake(a.clock.nowUs());
    a.mirror.update(*a.engine, a.window.items(), a.window.width(),
                    a.window.height());  // the page's accessibility tree
}

// The house adverts' load delay, on the page's timer (there are no threads):
// the task goes to the engine, and a frame runs for it.
struct DelayedTask {
    std::function<void()> task;
};

void runDelayedTask(void* p) {
    std::unique_ptr<DelayedTask> t(static_cast<DelayedTask*>(p));
    WebApp& a = app();
    if (!a.engine) return;
    a.engine->post(std::move(t->task));
    a.loop->wantFrame();
    wakeNow();
}

void postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    emscripten_async_call(runDelayedTask, new DelayedTask{std::move(task)}, static_cast<int>(delay.count()));
}

}  // namespace

extern "C" {

// A stored preference, before start: "i:N" or "s:TEXT".
EMSCRIPTEN_KEEPALIVE void tw_web_pref(const char* key, const char* encoded) { app().prefs.loadEncoded(key, encoded); }

// The games store read back before start, one stored event a call, in the
// order they were stored (BrowserGameStore). Times in ms, as numbers.
EMSCRIPTEN_KEEPALIVE void tw_web_game_start(double id, double startedMs, const char* type, const char* control,
                                            const char* white, const char* black) {
    app().games.loadStart(std::llround(id), std::llround(startedMs), tw::RecordedStart{type, control, white, black});
}

// kind: "press" (a move), "flag" or "correction".
EMSCRIPTEN_KEEPALIVE void tw_web_game_entry(double id, const char* kind, int side, int ply, double usedMs,
                                            double clockMs, double addedMs, int periods, int movesLeft,
                                            double clockBeforeMs, int movesBefore, int movesAfter) {
    tw::record::Press p;
    if (std::string(kind) != "press" && !tw::record::kindFromName(kind, p.kind)) return;
    p.side = side;
    p.ply = ply;
    p.usedMs = std::llround(usedMs);
    p.clockMs = std::llround(clockMs);
    p.addedMs = std::llround(addedMs);
    p.periods = periods;
    p.movesLeft = movesLeft;
    p.clockBeforeMs = std::llround(clockBeforeMs);
    p.movesBefore = movesBefore;
    p.movesAfter = movesAfter;
    app().games.loadEntry(std::llround(id), p);
}

// A game's entries at once: `count` rows of 11 numbers, the first the kind
// (0 a move, 1 the flag's move, 2 a correction), then as tw_web_game_entry.
EMSCRIPTEN_KEEPALIVE void tw_web_game_entries(double id, const double* rows, int count) {
    for (int i = 0; i < count; ++i) {
        const double* v = rows + std::ptrdiff_t(i) * 11;
        const int kind = static_cast<int>(v[0]);
        if (kind < 0 || kind > 2) continue;
        tw::record::Press p;
        p.kind = static_cast<tw::record::EntryKind>(kind);
        p.side = static_cast<int>(v[1]);
        p.ply = static_cast<int>(v[2]);
        p.usedMs = std::llround(v[3]);
        p.clockMs = std::llround(v[4]);
        p.addedMs = std::llround(v[5]);
        p.periods = static_cast<int>(v[6]);
        p.movesLeft = static_cast<int>(v[7]);
        p.clockBeforeMs = std::llround(v[8]);
        p.movesBefore = static_cast<int>(v[9]);
        p.movesAfter = static_cast<int>(v[10]);
        app().games.loadEntry(std::llround(id), p);
    }
}

EMSCRIPTEN_KEEPALIVE void tw_web_game_end(double id, const char* result, const char* reason) {
    app().games.loadEnd(std::llround(id), result, reason);
}

EMSCRIPTEN_KEEPALIVE void tw_web_game_remove(double id) { app().games.loadRemove(std::llround(id)); }

// The page's games store: "" while events reach it, else why they do not.
// A frame follows, so the game screen says it now.
EMSCRIPTEN_KEEPALIVE void tw_web_games_trouble(const char* why) {
    WebApp& a = app();
    a.games.setTrouble(why);
    if (!a.loop) return;
    a.loop->wantFrame();
    wakeNow();
}

// The sound switches the page kept.
EMSCRIPTEN_KEEPALIVE void tw_web_sound_switches(int music, int sounds) {
    app().audio.setMusicOn(music != 0);
    app().audio.setSoundsOn(sounds != 0);
}

// Mono 16-bit samples of a clip at `rate`; valid until the next call.
EMSCRIPTEN_KEEPALIVE const std::int16_t* tw_web_sound_samples(const char* clip, int rate, int* count) {
    WebApp& a = app();
    const std::string name = clip;
    a.samples = name == "click"    ? tw::synthClick(rate)
                : name == "beep"   ? tw::synthBeep(rate)
                : name == "splash" ? tw::synthChime(rate)
                : name == "music"  ? tw::synthMusicLoop(rate)
                                   : tw::Samples{};
    *count = static_cast<int>(a.samples.size());
    return a.samples.data();
}

// Builds the app on a canvas of w x h device pixels and shows the launch screen.
EMSCRIPTEN_KEEPALIVE void tw_web_start(int w, int h) {
    WebApp& a = app();
    tw::Services services;
    services.prefs = &a.prefs;
    services.keys = &a.window;
    services.audio = &a.audio;
    services.network = &a.network;
    services.display = &a.window;
    services.files = &a.files;
    services.urls = &a.urls;
    services.shareSheet = &a.shareSheet;
    services.log = &a.log;
    services.clock = &a.clock;
    services.soundSwitches = &a.audio;
    services.recorder = &a.games;
    services.history = &a.games;
    services.announcer = &a.mirror;
    a.window.resize(w, h);
    a.engine = std::make_unique<tw::Engine>(services);
    a.engine->setPresenter(&a.window);
    a.window.attach(*a.engine);
    // House adverts as on the desktop: the app paused beneath the overlay.
    a.ads = std::make_unique<tw::HouseAds>(*a.engine, a.prefs, a.network, a.urls, tw::config::moreGamesLink,
                                           std::chrono::milliseconds(500), postAfter);
    a.engine->services().ads = a.ads.get();
    tw::registerAllScreens(*a.engine);
    a.engine->loadScreenNow(tw::kLaunchScreen);
    a.loop = std::make_unique<tw::WebLoop>(*a.engine, a.window, a.clock.nowUs());
    wakeNow();
}

EMSCRIPTEN_KEEPALIVE void tw_web_wake() { wakeNow(); }

// Something the app polls changed (the network): a frame now.
EMSCRIPTEN_KEEPALIVE void tw_web_poke() {
    WebApp& a = app();
    if (!a.loop) return;
    a.loop->wantFrame();
    wakeNow();
}

EMSCRIPTEN_KEEPALIVE void tw_web_resize(int w, int h) {
    WebApp& a = app();
    if (!a.engine) return;
    a.window.resize(w, h);
    a.engine->displayResized();
    a.loop->wantFrame();
    wakeNow();
}

// kind: 0 down, 1 move, 2 up, 3 cancel. Stamps: event.timeStamp in µs.
EMSCRIPTEN_KEEPALIVE void tw_web_pointer(int kind, int pointer, int x, int y, double stampUs) {
    WebApp& a = app();
    if (!a.engine) return;
    switch (kind) {
        case 0: a.window.pointerDown(pointer, x, y, std::llround(stampUs)); break;
        case 1: a.window.pointerMove(pointer, x, y); break;
        case 2: a.window.pointerUp(pointer, x, y); break;
        default: a.window.pointerCancel(pointer); break;
    }
    a.loop->wantFrame();
}

// Returns 1 when the key did something (the page then keeps the browser from acting on it).
EMSCRIPTEN_KEEPALIVE int tw_web_key(int down, const char* code, int repeat, double stampUs) {
    WebApp& a = app();
    if (!a.engine) return 0;
    bool used = true;
    if (down) used = a.window.keyDown(code, repeat != 0, std::llround(stampUs));
    else a.window.keyUp(code);
    a.loop->wantFrame();
    return used ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tw_web_field_text(const char* text) {
    WebApp& a = app();
    if (!a.engine) return;
    a.window.fieldText(text);
    a.loop->wantFrame();
}

// A part of the page's font finished loading after the first frame.
EMSCRIPTEN_KEEPALIVE void tw_web_fonts_changed() {
    WebApp& a = app();
    if (!a.engine) return;
    a.window.fontsChanged();
    a.loop->wantFrame();
}

// The page was hidden or shown again.
EMSCRIPTEN_KEEPALIVE void tw_web_focus(int focused) {
    WebApp& a = app();
    if (!a.engine) return;
    a.engine->queueFocus(focused != 0);
    a.loop->wantFrame();
}

// Whether a clock ran in the last frame (the page keeps the screen awake meanwhile).
EMSCRIPTEN_KEEPALIVE int tw_web_clock_running() {
    WebApp& a = app();
    return a.engine && a.engine->clockRanLastFrame() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int tw_web_quit_requested() {
    WebApp& a = app();
    return a.engine && a.engine->quitRequested() ? 1 : 0;
}

// The current screen's name (tests and the page's title).
EMSCRIPTEN_KEEPALIVE const char* tw_web_screen() {
    WebApp& a = app();
    return a.engine ? a.engine->currentScreen().c_str() : "";
}

// What the canvas shows, for the page's tests: every drawn object of the last
// layout with its box (device pixels), its text and the handlers a tap on it
// runs ("component.handler", as the scenario files name them). JSON.
EMSCRIPTEN_KEEPALIVE const char* tw_web_describe() {
    WebApp& a = app();
    std::string& out = a.described;
    out = "[";
    if (a.engine)
        for (const tw::DrawItem& item : a.window.items()) {
            tw::Object* o = a.engine->find(item.id);
            if (!o) continue;
            if (out.size() > 1) out += ",";
            out += "{\"id\":" + std::to_string(item.id) + ",\"name\":" + jsonText(o->name()) +
                   ",\"x\":" + std::to_string(item.box.x) + ",\"y\":" + std::to_string(item.box.y) +
                   ",\"w\":" + std::to_string(item.box.w) + ",\"h\":" + std::to_string(item.box.h) +
                   ",\"text\":" + jsonText(item.object && o->label ? item.text : item.fieldText) +
                   ",\"control\":" + std::to_string(item.control) +
                   ",\"blocks\":" + (item.blocks ? "true" : "false") + ",\"handlers\":[";
            if (o->button) {
                bool first = true;
                for (const tw::Binding& b : o->button->onClick) {
                    if (!first) out += ",";
                    first = false;
                    out += jsonText((b.owner ? b.owner->object().name() + "." : std::string()) + b.handler);
                }
            }
            out += "],\"interactable\":" + std::string(o->button && !o->button->interactable ? "false" : "true") +
                   "}";
        }
    out += "]";
    return out.c_str();
}

// The size in device pixels of the page's own controls over the canvas
// (0 x 0: none shown); the mirror's next description says where they fit.
EMSCRIPTEN_KEEPALIVE void tw_web_page_controls(int w, int h) {
    WebApp& a = app();
    a.mirror.setPageControls(w, h);
    if (a.loop) wakeNow();
}

// A screen reader's activation of a mirrored control: a tap on it.
EMSCRIPTEN_KEEPALIVE void tw_web_activate(int id, double stampUs) {
    WebApp& a = app();
    if (!a.engine || !a.engine->find(static_cast<tw::ObjectId>(id))) return;
    a.engine->queueClick(static_cast<tw::ObjectId>(id), std::llround(stampUs));
    a.loop->wantFrame();
    wakeNow();
}

// The games History lists (tests: every stored game read back).
EMSCRIPTEN_KEEPALIVE double tw_web_history_count() { return double(app().games.count()); }

EMSCRIPTEN_KEEPALIVE double tw_web_frames() {
    WebApp& a = app();
    return a.loop ? double(a.loop->frames()) : 0;
}

// The clocks' figures on layers of their own (1, as it starts) or all on
// the one canvas (0), painted whole at once: the page's tests compare the two.
EMSCRIPTEN_KEEPALIVE void tw_web_layers(int on) {
    WebApp& a = app();
    if (!a.engine) return;
    a.window.setLayers(on != 0);
    a.loop->wantFrame();
    wakeNow();
}

// Pixels painted so far, and of those on the layers.
EMSCRIPTEN_KEEPALIVE double tw_web_pixels(int onLayers) {
    const tw::CanvasWindow::Stats& s = app().window.stats();
    return double(onLayers ? s.layerPixels : s.pixels);
}

}  // extern "C"
