#include "platform/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cassert>
#include <optional>

#include "platform/sdl/sound_synth.h"
#include "platform/sdl/stderr_log.h"

namespace tw {

namespace {
constexpr int kRate = 22050;      // the clips hold nothing above 5 kHz
constexpr int kChunkFrames = 4096;  // ~186 ms a buffer: ~5 wake-ups a second while music plays
constexpr int kChannels = 8;
}  // namespace

MixerAudio::MixerAudio() {
    // ALSA prints a page of its own on a machine without a sound card.
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        reportBackendProblem(std::string("audio: no sound system (") + SDL_GetError() + "); running silent");
        return;
    }
    subsystemUp = true;
    // Mono S16 exactly as asked (no allowed changes): SDL converts for the
    // hardware, so the synthesised samples can be handed over as they are.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, kChunkFrames, nullptr, 0) != 0) {
        quiet.reset();
        reportBackendProblem(std::string("audio: no audio device (") + Mix_GetError() + "); running silent");
        // Shut the subsystem again: SDL's ALSA device watcher would otherwise
        // wake ten times a second for the rest of the run.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp = false;
        return;
    }
    quiet.reset();
    open = true;
    // SDL_mixer keeps its device id to itself; ours is the only one open.
    for (SDL_AudioDeviceID id = 1; id < 32 && !device; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device = id;
    pauseDevice(true);
    Mix_AllocateChannels(kChannels);
    channelOwner.assign(kChannels, 0);
    clips.push_back({"click", synthClick(kRate), nullptr});
    clips.push_back({"splash", synthChime(kRate), nullptr});
    clips.push_back({"beep", synthBeep(kRate), nullptr});
    clips.push_back({"music", synthMusicLoop(kRate), nullptr});
    for (Clip& c : clips) {
        // QuickLoad keeps pointing at our buffer, which lives as long as the clip.
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.samples.data()),
                                    Uint32(c.samples.size() * sizeof(std::int16_t)));
        if (!c.chunk) reportBackendProblem(std::string("audio: clip ") + c.name + " not loaded (" + Mix_GetError() + ")");
    }
}

MixerAudio::~MixerAudio() {
    if (open) {
        Mix_HaltChannel(-1);
        for (Clip& c : clips)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
    }
    if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudio::Clip* MixerAudio::findClip(const std::string& name) {
    for (Clip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

void MixerAudio::play(Object& source, bool loop) {
    assert(source.audio && "audio: the object has no audio source");
    if (!source.audio) return;
    const std::string& name = source.audio->clip;
    bool known = name == "click" || name == "splash" || name == "beep" || name == "music";
    assert(known && "audio: the source names a clip the app does not make");
    if (!known) {
        if (reportedUnknown.insert(name).second) reportBackendProblem("audio: no clip named \"" + name + "\"");
        return;
    }
    if (!open) return;
    if (name == "music") musicSource = source.id();
    if (name == "music" ? !music : !sounds) return;
    Clip* clip = findClip(name);
    if (!clip || !clip->chunk) return;
    int channel = Mix_PlayChannel(-1, clip->chunk, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: a lost click, nothing worse
    channelOwner[std::size_t(channel)] = source.id();
    if (paused) pauseDevice(false);
}

void MixerAudio::settle() {
    if (open && !paused && Mix_Playing(-1) == 0) pauseDevice(true);
}

void MixerAudio::pauseDevice(bool pause) {
    if (device) SDL_PauseAudioDevice(device, pause ? 1 : 0);
    paused = pause;
}

void MixerAudio::setMusicOn(bool on) {
    if (music == on) return;
    music = on;
    if (!open) return;
    for (std::size_t ch = 0; ch < channelOwner.size(); ++ch) {
        const Clip* clip = findClip("music");
        if (clip && clip->chunk && Mix_Playing(int(ch)) && Mix_GetChunk(int(ch)) == clip->chunk) {
            if (on) continue;
            Mix_HaltChannel(int(ch));
            musicSource = channelOwner[ch];
            channelOwner[ch] = 0;
        }
    }
    if (on && musicSource) {
        const Clip* clip = findClip("music");
        int channel = clip && clip->chunk ? Mix_PlayChannel(-1, clip->chunk, -1) : -1;
        if (channel >= 0) {
            channelOwner[std::size_t(channel)] = musicSource;
            if (paused) pauseDevice(false);
        }
    }
    settle();
}

void MixerAudio::playOnce(Object& source) { play(source, false); }

void MixerAudio::switchOn(Object& source) {
    assert(source.audio && "audio: the object has no audio source");
    if (!source.audio) return;
    released(source);  // switching a sounding source on starts it again
    source.audio->on = true;
    play(source, source.audio->loop);
}

void MixerAudio::released(Object& source) {
    if (!open) return;
    for (std::size_t ch = 0; ch < channelOwner.size(); ++ch) {
        if (channelOwner[ch] != source.id()) continue;
        channelOwner[ch] = 0;
        if (Mix_Playing(int(ch))) Mix_HaltChannel(int(ch));
    }
}

int MixerAudio::playingCount() const { return open ? Mix_Playing(-1) : 0; }

}  // namespace tw
