/*
 * Mixes synthesised clips into an SDL audio device that is kept open only while something sounds.
 * Play calls queue voices, SDL's audio thread drains them through mix(), and a helper thread opens
 * and closes the device so that callers need not wait for it. voicesMutex guards the voices,
 * deviceMutex the wanted and actual device state; where both are held, voicesMutex is taken first.
 * settle() has to be called now and then, or a silent device stays open. The music and sound
 * switches have no lock, so the play and switch calls belong on one thread.
 */
#include "platform/sdl/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>

#include "platform/sdl/run_loop.h"
#include "platform/sdl/sound_synth.h"
#include "platform/sdl/stderr_log.h"

namespace tw {

namespace {
constexpr int kRate = 22050;        // the clips hold nothing above 5 kHz
constexpr int kBufferFrames = 4096;  // ~186 ms a buffer: ~5 wake-ups a second while music plays
constexpr std::size_t kMaxVoices = 8;
}  // namespace

std::uint32_t MixerAudio::openDevice() {
    // Mono S16 exactly as asked (no allowed changes): SDL converts for the
    // hardware, so the synthesised samples are copied as they are.
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferFrames;
    wanted.callback = &MixerAudio::callback;
    // SDL keeps this pointer while the device is open, so the object must not move or go away
    // before the device is closed.
    wanted.userdata = this;
    SDL_AudioSpec got{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    // SDL opens a device paused; without this the callback would not run.
    if (id) SDL_PauseAudioDevice(id, 0);
    return id;
}

MixerAudio::MixerAudio() {
    // ALSA prints a page of its own on a machine without a sound card.
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // The muting ends before the report goes out, or the report would be lost with ALSA's own
        // output.
        quiet.reset();
        reportBackendProblem(std::string("audio: no sound system (") + SDL_GetError() + "); running silent");
        return;
    }
    subsystemUp = true;
    device = openDevice();
    if (!device) {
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
    isOpen = wantOpen = true;  // settle() closes it after the first frame if nothing sounds
    // Filled once, before any voice exists: voices point into clips, and growing it later would
    // leave them dangling.
    clips.emplace_back("click", synthClick(kRate));
    clips.emplace_back("splash", synthChime(kRate));
    clips.emplace_back("beep", synthBeep(kRate));
    clips.emplace_back("music", synthMusicLoop(kRate));
    worker = std::thread([this] { helper(); });
}

MixerAudio::~MixerAudio() { stop(); }

// The helper is joined first, so nobody else opens or closes the device while it is shut down
// here. A second call finds everything cleared and does nothing, which lets the destructor call it
// again.
void MixerAudio::stop() {
    if (worker.joinable()) {
        {
            std::lock_guard lock(deviceMutex);
            quit = true;
        }
        deviceChanged.notify_all();
        worker.join();
    }
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    isOpen = wantOpen = false;
    present = false;
    if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp = false;
}

void MixerAudio::helper() {
    std::unique_lock lock(deviceMutex);
    for (;;) {
        deviceChanged.wait(lock, [this] { return quit || wantOpen != isOpen; });
        if (quit) return;
        const bool open = wantOpen;
        std::uint32_t id = device;
        // Opening and closing are slow, and closing waits for the callback, so no lock is held. If
        // want() changes its mind meanwhile, the flags differ again afterwards and the loop makes
        // another pass.
        lock.unlock();
        if (open)
            id = openDevice();
        else
            SDL_CloseAudioDevice(id), id = 0;
        lock.lock();
        device = id;
        isOpen = id != 0;
        if (open && !id) wantOpen = false;  // lost the device: silent until asked again
        // Wakes the callers waiting in deviceOpen(), which share this condition with the helper.
        deviceChanged.notify_all();
    }
}

void MixerAudio::want(bool open) {
    if (!present) return;
    {
        std::lock_guard lock(deviceMutex);
        if (wantOpen == open) return;
        wantOpen = open;
    }
    deviceChanged.notify_all();
}

bool MixerAudio::devicePending() {
    std::lock_guard lock(deviceMutex);
    return present && wantOpen != isOpen;
}

// Blocks until the helper has caught up with the last wish, unlike devicePending(), which just
// looks.
bool MixerAudio::deviceOpen() {
    std::unique_lock lock(deviceMutex);
    deviceChanged.wait(lock, [this] { return !present || wantOpen == isOpen; });
    return isOpen;
}

// len is in bytes and a mono sample takes two: a buffer of 4096 frames arrives as 8192.
void MixerAudio::callback(void* self, std::uint8_t* out, int len) {
    static_cast<MixerAudio*>(self)->mix(reinterpret_cast<std::int16_t*>(out), len / 2);
}

void MixerAudio::mix(std::int16_t* out, int n) {
    std::lock_guard lock(voicesMutex);
    std::memset(out, 0, static_cast<std::size_t>(n) * 2);
    bool first = true;
    for (Voice& v : voices) {
        // Kept for the first voice heard after a start with the device closed; start() sets it
        // back to 0 for a new measurement.
        if (v.askedNs && !reopenLatencyNs) reopenLatencyNs = monotonicNs() - v.askedNs;
        v.askedNs = 0;
        const std::vector<std::int16_t>& clip = *v.clip;
        int i = 0;
        // With 4096 samples to fill, a looping clip of 3000 is laid down as 3000 and then 1096
        // from its beginning. A one-shot stops after 3000 and leaves the rest as it was.
        while (i < n && v.at < clip.size()) {
            const std::size_t run = std::min<std::size_t>(static_cast<std::size_t>(n - i), clip.size() - v.at);
            if (first) {
                std::memcpy(out + i, clip.data() + v.at, run * 2);  // the loop is copied, not mixed
            } else {
                for (std::size_t k = 0; k < run; ++k)
                    out[i + int(k)] = static_cast<std::int16_t>(
                        std::clamp(out[i + int(k)] + clip[v.at + k], -32768, 32767));
            }
            i += static_cast<int>(run);
            v.at += run;
            if (v.at >= clip.size() && v.loop) v.at = 0;
        }
        first = false;
    }
    // Drops one-shots that have run out. A loop has been set back to 0 and stays.
    std::erase_if(voices, [](const Voice& v) { return v.at >= v.clip->size(); });
}

const std::vector<std::int16_t>* MixerAudio::findClip(const std::string& name) const {
    for (const auto& [n, samples] : clips)
        if (n == name) return &samples;
    return nullptr;
}

void MixerAudio::start(const std::vector<std::int16_t>* clip, bool loop, ObjectId owner, bool isMusic) {
    if (!clip || clip->empty()) return;
    {
        std::lock_guard lock(voicesMutex);
        if (voices.size() >= kMaxVoices) return;  // a lost click, nothing worse
        std::int64_t asked = 0;
        {
            // Notes the time only if the device is closed, as the starting point for the reopen
            // latency.
            std::lock_guard device(deviceMutex);
            if (!isOpen) asked = monotonicNs();
        }
        voices.push_back({clip, 0, loop, owner, isMusic, asked});
        if (asked) reopenLatencyNs = 0;
    }
    // The voice is queued before the device is asked for, so the first buffer after opening
    // already carries it.
    want(true);
}

void MixerAudio::settle() {
    if (!present) return;
    bool idle;
    {
        std::lock_guard lock(voicesMutex);
        // The callback only removes voices, so an empty list stays empty until the next start().
        idle = voices.empty();
    }
    if (idle) want(false);
}

void MixerAudio::setMusicOn(bool on) {
    if (music == on) return;
    music = on;
    if (!present) return;
    if (!on) {
        std::lock_guard lock(voicesMutex);
        for (const Voice& v : voices)
            if (v.music) musicSource = v.owner;
        std::erase_if(voices, [](const Voice& v) { return v.music; });
    } else if (musicSource) {
        // Plays from the beginning, for the last source that asked for music; play() notes that
        // source even while music is off.
        start(findClip("music"), true, musicSource, true);
    }
    settle();
}

void MixerAudio::playOnce(Object& source) { play(source, false); }

void MixerAudio::play(Object& source, bool loop) {
    assert(source.audio && "audio: the object has no audio source");
    if (!source.audio) return;
    const std::string& name = source.audio->clip;
    // Tested by name rather than in clips, which is empty on a silent machine, so a wrong name is
    // reported there too.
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

// Removes loops and one-shots of this source alike; closing the device is left to settle().
void MixerAudio::released(Object& source) {
    if (!present) return;
    std::lock_guard lock(voicesMutex);
    std::erase_if(voices, [&](const Voice& v) { return v.owner == source.id(); });
}

// Counts queued voices, including those still waiting for the device to open.
int MixerAudio::playingCount() const {
    std::lock_guard lock(voicesMutex);
    return static_cast<int>(voices.size());
}

std::int64_t MixerAudio::lastReopenLatencyNs() const {
    std::lock_guard lock(voicesMutex);
    return reopenLatencyNs;
}

}  // namespace tw
