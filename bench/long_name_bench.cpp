// What a long player name costs the renderer the window draws with: the main
// menu with the name in both fields (one focused, so its caret and end are
// shown) and a game screen showing both names in labels, at 720x1280, with a
// name of 8 bytes and of 1 MB. A redraw is what the window does each frame
// something changes: lay the scene out, find what changed, redraw all of it.
//   Redraw: the same scene again, textures warm.
//   TypeOneMore: the focused field's text grows by one letter each time.
// Counters (heap, MB): sceneMB what the screens and the store hold once the
// scene is up (the app's own copies of the name); drawMB what the renderer
// holds after its first draw, and drawPeakMB the most it took while drawing;
// the difference between the two name lengths is what the name costs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <string>
#include <vector>

#include "art/app_pictures.h"
#include "backends/headless/headless_backend.h"
#include "backends/render/scene_renderer.h"
#include "game/prefs_keys.h"
#include "screens/screens.h"

// Every allocation counted, SDL's and FreeType's too: malloc itself is
// replaced by glibc's own entry points with a count around them.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<std::size_t> heapInUse{0}, heapPeak{0};

void* counted(void* p) {
    if (!p) return p;
    std::size_t now = heapInUse += malloc_usable_size(p);
    for (std::size_t peak = heapPeak; now > peak && !heapPeak.compare_exchange_weak(peak, now);) {}
    return p;
}
void uncount(void* p) {
    if (p) heapInUse -= malloc_usable_size(p);
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) { return counted(__libc_malloc(n)); }
void* calloc(std::size_t n, std::size_t size) { return counted(__libc_calloc(n, size)); }
void free(void* p) {
    uncount(p);
    __libc_free(p);
}
void* realloc(void* p, std::size_t n) {
    uncount(p);
    return counted(__libc_realloc(p, n));
}
void* memalign(std::size_t alignment, std::size_t n) { return counted(__libc_memalign(alignment, n)); }
void* aligned_alloc(std::size_t alignment, std::size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    *out = memalign(alignment, n);
    return *out ? 0 : 12;  // ENOMEM
}
}

namespace {

constexpr int kW = 720, kH = 1280;

std::string nameOf(std::size_t bytes) {
    std::string s;
    const std::string word = "Magnus Carlsen ";
    while (s.size() < bytes) s += word;
    s.resize(bytes);
    return s;
}

void findFields(tw::Object& o, std::vector<tw::Object*>& out) {
    if (o.inputField && o.activeInHierarchy()) out.push_back(&o);
    for (const auto& child : o.children()) findFields(*child, out);
}

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ~Target() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

struct Scene {
    tw::HeadlessBackend backend{{tw::registerAllScreens, {}, {}, tw::kLaunchScreen}};
    tw::DrawState drawState;
    tw::InputField* typed = nullptr;

    Scene(const std::string& screen, const std::string& name) {
        backend.setScreenSize(kW, kH);
        backend.prefs().setString(tw::keys::whitePlayerName, name);
        backend.prefs().setString(tw::keys::blackPlayerName, name);
        backend.prefs().setString(tw::keys::playerName, name);
        backend.prefs().setInt(tw::keys::isFirstTime, 1);
        backend.load(screen);
        backend.runFrame(1.0f / 64);
        tw::Engine& engine = backend.engine();
        std::vector<tw::Object*> fields;
        findFields(engine.root(), fields);
        for (tw::Object* o : fields) {
            engine.queueTextEdit(o->id(), name);
            if (!typed) {
                typed = &*o->inputField;
                drawState.focused = o->id();
            }
        }
        backend.runFrame(1.0f / 64);
    }
};

void redraw(tw::SceneRenderer& scene, Scene& s) {
    scene.layout(s.backend.engine(), kW, kH, s.drawState);
    scene.draw(scene.damage(true));
}

void run(benchmark::State& state, const std::string& screen, bool typeOneMore) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    const std::string name = nameOf(bytes);
    Target target;
    if (!target.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    const auto mb = [](std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); };
    const std::size_t start = heapInUse;
    Scene s(screen, name);
    if (typeOneMore && !s.typed) {
        state.SkipWithError("no name field on the screen");
        return;
    }
    const std::size_t sceneUp = heapInUse;
    heapPeak = sceneUp;
    tw::SceneRenderer scene(target.renderer, tw::appPictures());
    if (!scene.fontsReady()) state.SkipWithError("no font");
    redraw(scene, s);
    state.counters["sceneMB"] = mb(sceneUp - start);
    state.counters["drawMB"] = mb(heapInUse - sceneUp);
    state.counters["drawPeakMB"] = mb(heapPeak - sceneUp);
    for (auto _ : state) {
        if (typeOneMore) s.typed->text += 'x';
        redraw(scene, s);
    }
}

void BM_MenuRedraw(benchmark::State& state) { run(state, tw::kMainMenu, false); }
void BM_MenuTypeOneMore(benchmark::State& state) { run(state, tw::kMainMenu, true); }
void BM_GameRedraw(benchmark::State& state) { run(state, tw::kGamePlaySameTime, false); }

BENCHMARK(BM_MenuRedraw)->Arg(8)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuTypeOneMore)->Arg(8)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameRedraw)->Arg(8)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
