// Sound through SDL2_mixer: the "click", "splash" and "music" clips are
// synthesised in memory when the device opens. Without a sound device the
// app runs silent (one line on stderr); nothing here fails a caller.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/services.h"

struct Mix_Chunk;

namespace tw {

// The device is paused whenever nothing sounds, so its mixing thread sleeps;
// settle() (after each frame) pauses it once the last clip has ended.
class MixerAudio : public Audio, public SoundSwitches {
public:
    MixerAudio();  // opens SDL's default audio device
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playOnce(Object& source) override;
    void switchOn(Object& source) override;
    void released(Object& source) override;

    bool hasDevice() const { return open; }
    void settle();
    bool devicePaused() const { return paused; }

    bool musicOn() const override { return music; }
    bool soundsOn() const override { return sounds; }
    void setMusicOn(bool on) override;
    void setSoundsOn(bool on) override { sounds = on; }
    // Sources sounding now (their channel has not finished).
    int playingCount() const;

private:
    struct Clip {
        std::string name;
        std::vector<std::int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    Clip* findClip(const std::string& name);
    void play(Object& source, bool loop);

    bool open = false;
    bool paused = false;
    std::uint32_t device = 0;  // SDL's id of the device the mixer opened
    void pauseDevice(bool pause);
    bool music = true, sounds = true;
    ObjectId musicSource = 0;  // the looping source switched on last, to restart with the switch
    bool subsystemUp = false;
    std::vector<Clip> clips;
    std::vector<ObjectId> channelOwner;  // which source each mixer channel last played for
    std::set<std::string> reportedUnknown;
};

}  // namespace tw
