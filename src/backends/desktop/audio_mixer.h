// Sound through SDL2's own audio callback: the "click", "splash", "beep" and
// "music" clips are synthesised in memory at start-up and the callback only
// copies (and, for overlapping sounds, adds) their samples. The music loop has
// a device of its own with long buffers (it needs no promptness, and each
// buffer wakes a thread); the short sounds play on a device with short
// buffers, so a click is heard at once. Without a sound device the app runs
// silent (one line on stderr); nothing here fails a caller.
#pragma once

#include <SDL_thread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/services.h"

namespace tw {

// While nothing sounds on a device it is closed, not paused: a paused SDL2
// device's thread still wakes for every buffer. A helper thread opens and
// closes them, so the main thread never waits for an audio thread to end.
// Where a driver opens one device at a time, a short sound asked for while the
// music plays joins the music's device (and its long buffers), and the music
// started while a short sound plays goes back to its own device once they end.
class MixerAudio : public Audio, public SoundSwitches {
public:
    MixerAudio();  // opens SDL's default audio device once, to know there is one
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playOnce(Object& source) override;
    void switchOn(Object& source) override;
    void released(Object& source) override;

    bool hasDevice() const { return present; }
    // Ends the helper and closes the devices; before SDL_Quit, which would
    // otherwise close the device under the helper's hands.
    void stop();
    // After each frame: closes a device once the last sound on it has ended
    // (music left on the short sounds' device goes back to its own first).
    void closeIdleDevices();
    // Whether a device is open (its thread running) now; waits for the
    // helper to finish what was asked of it first.
    bool deviceOpen();
    // False once an open or close asked for is done (tests wait on it).
    bool devicePending();

    bool musicOn() const override { return music; }
    bool soundsOn() const override { return sounds; }
    void setMusicOn(bool on) override;
    void setSoundsOn(bool on) override { sounds = on; }
    // Sources sounding now.
    int playingCount() const;
    // CLOCK_MONOTONIC ns from the last play() on a closed device to the
    // first buffer holding it (0 when none yet), for the bench.
    std::int64_t lastReopenLatencyNs() const;

private:
    struct Voice {
        const std::vector<std::int16_t>* clip;
        std::size_t at;
        bool loop;
        ObjectId owner;
        bool music;
        std::int64_t askedNs;  // when play() asked for it on a closed device, else 0
    };
    // One SDL device and what sounds on it.
    struct Output {
        MixerAudio* mixer = nullptr;
        int bufferFrames = 0;
        std::vector<Voice> voices;              // under voicesMutex
        bool wantOpen = false, isOpen = false;  // under deviceMutex
        std::uint32_t device = 0;
        std::atomic<std::uint64_t> buffers{0};  // filled by the callback so far
    };
    static void callback(void* output, std::uint8_t* out, int len);
    void mix(Output& output, std::int16_t* out, int n);
    const std::vector<std::int16_t>* findClip(const std::string& name) const;
    void play(Object& source, bool loop);
    void start(const std::vector<std::int16_t>* clip, bool loop, ObjectId owner, bool isMusic);
    void want(Output& output, bool open);
    void helper();
    std::uint32_t openDevice(Output& output);

    bool present = false;
    bool subsystemUp = false;
    bool music = true, sounds = true;
    ObjectId musicSource = 0;  // the looping source switched on last, to restart with the switch
    std::vector<std::pair<std::string, std::vector<std::int16_t>>> clips;
    std::set<std::string> reportedUnknown;

    mutable std::mutex voicesMutex;  // the callbacks' data; taken before deviceMutex
    std::int64_t reopenLatencyNs = 0;

    std::mutex deviceMutex;  // the helper's
    std::condition_variable deviceChanged;
    bool quit = false;
    Output musicOut, soundsOut;
    // An SDL thread, not a std::thread: SDL frees what it keeps for a thread
    // (the text of an error from a failed open) only for threads of its own.
    SDL_Thread* worker = nullptr;
};

}  // namespace tw
