#include "backends/desktop/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "backends/desktop/sound_synth.h"
#include "backends/desktop/stderr_log.h"
#include "backends/desktop/system_clocks.h"

namespace tw {

namespace {
constexpr int kRate = 22050;  // the clips hold nothing above 5 kHz
// ~743 ms a buffer: the music thread wakes ~1.3 times a second. Switching the
// music off closes its device, so the long buffer never holds it on.
constexpr int kMusicBufferFrames = 16384;
// ~46 ms a buffer: a click reaches the speaker within a couple of them.
constexpr int kSoundBufferFrames = 1024;
constexpr std::size_t kMaxVoices = 8;
}  // namespace

std::uint32_t MixerAudio::openDevice(Output& output) {
    // Mono S16 exactly as asked (no allowed changes): SDL converts for the
    // hardware, so the synthesised samples are copied as they are.
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(output.bufferFrames);
    wanted.callback = &MixerAudio::callback;
    wanted.userdata = &output;
    SDL_AudioSpec got{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (id) SDL_PauseAudioDevice(id, 0);
    return id;
}

MixerAudio::MixerAudio() {
    musicOut.mixer = soundsOut.mixer = this;
    musicOut.bufferFrames = kMusicBufferFrames;
    soundsOut.bufferFrames = kSoundBufferFrames;
    // ALSA prints a page of its own on a machine without a sound card.
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        reportBackendProblem(std::string("audio: no sound system (") + SDL_GetError() + "); running silent");
        return;
    }
    subsystemUp = true;
    soundsOut.device = openDevice(soundsOut);
    if (!soundsOut.device) {
        quiet.reset();
        reportBackendProblem(std::string("audio: no audio device (") + SDL_GetError() + "); running silent");
        // Shut the subsystem again: SDL's ALSA device watcher would otherwise
        // wake ten times a second for the rest of the run.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp = false;
        return;
    }
    quiet.reset();
    present = true;
    soundsOut.isOpen = soundsOut.wantOpen =
        true;  // closeIdleDevices() closes it after the first frame if nothing sounds
    clips.emplace_back("click", synthClick(kRate));
    clips.emplace_back("splash", synthChime(kRate));
    clips.emplace_back("beep", synthBeep(kRate));
    clips.emplace_back("music", synthMusicLoop(kRate));
    worker = SDL_CreateThread(
        [](void* self) {
            static_cast<MixerAudio*>(self)->helper();
            return 0;
        },
        "tw-audio-open", this);
}

MixerAudio::~MixerAudio() { stop(); }

void MixerAudio::stop() {
    if (worker) {
        {
            std::lock_guard lock(deviceMutex);
            quit = true;
        }
        deviceChanged.notify_all();
        SDL_WaitThread(worker, nullptr);
        worker = nullptr;
    }
    for (Output* o : {&musicOut, &soundsOut}) {
        if (o->device) SDL_CloseAudioDevice(o->device);
        o->device = 0;
        o->isOpen = o->wantOpen = false;
    }
    present = false;
    if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp = false;
}

void MixerAudio::helper() {
    std::unique_lock lock(deviceMutex);
    for (;;) {
        // Closes first: where only one device may be open, the other's open follows.
        Output* o = nullptr;
        deviceChanged.wait(lock, [&] {
            o = nullptr;
            for (Output* c : {&soundsOut, &musicOut})
                if (c->wantOpen != c->isOpen && (!o || c->isOpen)) o = c;
            return quit || o;
        });
        if (quit) return;
        const bool open = o->wantOpen;
        std::uint32_t id = o->device;
        lock.unlock();
        if (open) {
            const std::uint64_t before = o->buffers.load();
            id = openDevice(*o);
            // Open means running: its thread has filled a first buffer (SDL
            // names the thread before that), unless it takes unusually long.
            for (int waited = 0; id && o->buffers.load() == before && waited < 200; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else SDL_CloseAudioDevice(id), id = 0;
        {
            // The voices' lock comes first; the state changes under both at once.
            std::lock_guard voicesLock(voicesMutex);
            lock.lock();
            o->device = id;
            o->isOpen = id != 0;
            Output& other = o == &soundsOut ? musicOut : soundsOut;
            // A driver with one device at a time: what was to sound here joins
            // the other device, or is tried again once the other has closed;
            // with no device at all it is lost (silent until asked again).
            if (open && !id && !(other.isOpen && !other.wantOpen)) {
                o->wantOpen = false;
                if (other.isOpen)
                    for (Voice& v : o->voices)
                        if (other.voices.size() < kMaxVoices) other.voices.push_back(v);
                o->voices.clear();
            }
        }
        deviceChanged.notify_all();
    }
}

void MixerAudio::want(Output& output, bool open) {
    if (!present) return;
    {
        std::lock_guard lock(deviceMutex);
        if (output.wantOpen == open) return;
        output.wantOpen = open;
    }
    deviceChanged.notify_all();
}

bool MixerAudio::devicePending() {
    std::lock_guard lock(deviceMutex);
    return present && (musicOut.wantOpen != musicOut.isOpen || soundsOut.wantOpen != soundsOut.isOpen);
}

bool MixerAudio::deviceOpen() {
    std::unique_lock lock(deviceMutex);
    deviceChanged.wait(lock, [this] {
        return !present || (musicOut.wantOpen == musicOut.isOpen && soundsOut.wantOpen == soundsOut.isOpen);
    });
    return musicOut.isOpen || soundsOut.isOpen;
}

void MixerAudio::callback(void* output, std::uint8_t* out, int len) {
    Output& o = *static_cast<Output*>(output);
    o.mixer->mix(o, reinterpret_cast<std::int16_t*>(out), len / 2);
}

void MixerAudio::mix(Output& output, std::int16_t* out, int n) {
    std::lock_guard lock(voicesMutex);
    ++output.buffers;
    std::memset(out, 0, static_cast<std::size_t>(n) * 2);
    bool first = true;
    for (Voice& v : output.voices) {
        if (v.askedNs && !reopenLatencyNs) reopenLatencyNs = monotonicNs() - v.askedNs;
        v.askedNs = 0;
        const std::vector<std::int16_t>& clip = *v.clip;
        int i = 0;
        while (i < n && v.at < clip.size()) {
            const std::size_t run = std::min<std::size_t>(static_cast<std::size_t>(n - i), clip.size() - v.at);
            if (first) {
                std::memcpy(out + i, clip.data() + v.at, run * 2);  // the loop is copied, not mixed
            } else {
                for (std::size_t k = 0; k < run; ++k)
                    out[i + int(k)] =
                        static_cast<std::int16_t>(std::clamp(out[i + int(k)] + clip[v.at + k], -32768, 32767));
            }
            i += static_cast<int>(run);
            v.at += run;
            if (v.at >= clip.size() && v.loop) v.at = 0;
        }
        first = false;
    }
    std::erase_if(output.voices, [](const Voice& v) { return v.at >= v.clip->size(); });
}

const std::vector<std::int16_t>* MixerAudio::findClip(const std::string& name) const {
    for (const auto& [n, samples] : clips)
        if (n == name) return &samples;
    return nullptr;
}

void MixerAudio::start(const std::vector<std::int16_t>* clip, bool loop, ObjectId owner, bool isMusic) {
    if (!clip || clip->empty()) return;
    Output& output = isMusic ? musicOut : soundsOut;
    {
        std::lock_guard lock(voicesMutex);
        if (musicOut.voices.size() + soundsOut.voices.size() >= kMaxVoices) return;  // a lost click, nothing worse
        std::int64_t asked = 0;
        {
            std::lock_guard device(deviceMutex);
            if (!output.isOpen) asked = monotonicNs();
        }
        output.voices.push_back({clip, 0, loop, owner, isMusic, asked});
        if (asked) reopenLatencyNs = 0;
    }
    want(output, true);
}

void MixerAudio::closeIdleDevices() {
    if (!present) return;
    bool sounding[2];
    {
        std::lock_guard lock(voicesMutex);
        // The music left on the short sounds' device (one device at a time)
        // goes back to its own once they have ended.
        if (!soundsOut.voices.empty() &&
            std::all_of(soundsOut.voices.begin(), soundsOut.voices.end(), [](const Voice& v) { return v.music; })) {
            musicOut.voices.insert(musicOut.voices.end(), soundsOut.voices.begin(), soundsOut.voices.end());
            soundsOut.voices.clear();
        }
        sounding[0] = !soundsOut.voices.empty();
        sounding[1] = !musicOut.voices.empty();
    }
    want(soundsOut, sounding[0]);
    want(musicOut, sounding[1]);
}

void MixerAudio::setMusicOn(bool on) {
    if (music == on) return;
    music = on;
    if (!present) return;
    if (!on) {
        std::lock_guard lock(voicesMutex);
        for (std::vector<Voice>* voices : {&musicOut.voices, &soundsOut.voices}) {
            for (const Voice& v : *voices)
                if (v.music) musicSource = v.owner;
            std::erase_if(*voices, [](const Voice& v) { return v.music; });
        }
    } else if (musicSource) {
        start(findClip("music"), true, musicSource, true);
    }
    closeIdleDevices();
}

void MixerAudio::playOnce(Object& source) { play(source, false); }

void MixerAudio::play(Object& source, bool loop) {
    assert(source.audio && "audio: the object has no audio source");
    if (!source.audio) return;
    const std::string& name = source.audio->clip;
    const bool known = name == "click" || name == "splash" || name == "beep" || name == "music";
    assert(known && "audio: the source names a clip the app does not make");
    if (!known) {
        if (reportedUnknown.insert(name).second) reportBackendProblem("audio: no clip named \"" + name + "\"");
        return;
    }
    if (!present) return;
    const bool isMusic = name == "music";
    if (isMusic) musicSource = source.id();
    if (isMusic ? !music : !sounds) return;
    start(findClip(name), loop, source.id(), isMusic);
}

void MixerAudio::switchOn(Object& source) {
    assert(source.audio && "audio: the object has no audio source");
    if (!source.audio) return;
    released(source);  // switching a sounding source on starts it again
    source.audio->on = true;
    play(source, source.audio->loop);
}

void MixerAudio::released(Object& source) {
    if (!present) return;
    std::lock_guard lock(voicesMutex);
    for (std::vector<Voice>* voices : {&musicOut.voices, &soundsOut.voices})
        std::erase_if(*voices, [&](const Voice& v) { return v.owner == source.id(); });
}

int MixerAudio::playingCount() const {
    std::lock_guard lock(voicesMutex);
    return static_cast<int>(musicOut.voices.size() + soundsOut.voices.size());
}

std::int64_t MixerAudio::lastReopenLatencyNs() const {
    std::lock_guard lock(voicesMutex);
    return reopenLatencyNs;
}

}  // namespace tw
