/*
 * Checks the synthesized clips as plain sample data, then drives the mixer through SDL with no
 * sound hardware needed. The mixer tests share a fixture whose engine holds the sound sources, and
 * each sets SDL_AUDIODRIVER before it builds a mixer: "dummy" for a device that plays to nowhere,
 * or an unknown name for no device. What sounds is read from the mixer's playing count. Whether
 * the device really runs is judged both by the mixer's own answer and by the playback threads the
 * kernel lists for this process.
 */
#include "backends/desktop/audio_mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/desktop/sound_synth.h"
#include "engine/engine.h"
#include "temp_dir.h"

namespace tw {
namespace {

using test::ScopedEnv;

// The largest jump between neighbouring samples: 0, 5, -3 gives 8. Fewer than two samples give 0.
int largestStep(const Samples& s) {
    int step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// The loudest sample regardless of sign: 100, -300 gives 300, and an empty clip gives 0.
int peak(const Samples& s) {
    int p = 0;
    for (auto v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

TEST(SoundSynth, ClipsNeitherClipNorClickAndTheMusicLoopsWithoutASeam) {
    const int rate = 22050;
    for (auto& [name, samples] : {std::pair{"click", synthClick(rate)}, std::pair{"splash", synthChime(rate)},
                                  std::pair{"music", synthMusicLoop(rate)}}) {
        // Must be an ASSERT: the calls to back() and front() below are undefined on an empty clip.
        ASSERT_FALSE(samples.empty()) << name;
        EXPECT_GT(peak(samples), 1000) << name << " is audible";
        EXPECT_LT(peak(samples), 32767) << name << " clips";
    }
    Samples click = synthClick(rate), chime = synthChime(rate);
    EXPECT_LT(std::abs(click.back()), 200) << "the click ends in silence";
    EXPECT_LT(std::abs(chime.back()), 200) << "the chime ends in silence";

    Samples music = synthMusicLoop(rate);
    EXPECT_GT(music.size(), std::size_t(4 * rate)) << "a few bars, not a blip";
    // When the music loops, its first sample follows its last, so that jump may be no larger than
    // one already found inside the music.
    int seam = std::abs(music.front() - music.back());
    EXPECT_LE(seam, largestStep(music)) << "the jump from the end back to the start is heard as a click";
    EXPECT_LT(peak(music), 32767 / 2) << "background music stays quiet";
}

// SDL's playback threads alive in this process: what wakes for every buffer.
int audioThreads() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // A prefix match, so whatever follows in the thread's name does not matter. A thread that
        // ends before its comm file is read leaves the name empty and is not counted.
        if (name.rfind("SDLAudioP", 0) == 0) ++n;
    }
    return n;
}

// The engine must stay declared first: the initializers of music and splash call source(), which
// adds objects to it.
struct AudioFixture : testing::Test {
    Engine engine{Services{}};
    Object& music = source("Music", "music", true);
    Object& splash = source("Splash", "splash", false);

    Object& source(const char* name, const char* clip, bool loop) {
        Object& o = engine.addTopLevel(name);
        o.audio = AudioSource{clip, loop, false, false};
        return o;
    }
};

TEST_F(AudioFixture, PlaysSwitchesOnAndStopsAReleasedSource) {
    // Set before the mixer is built and, being declared first, restored only after the mixer is
    // gone.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.switchOn(music);
    EXPECT_TRUE(music.audio->on);
    audio.playOnce(splash);
    EXPECT_EQ(audio.playingCount(), 2);
    audio.switchOn(music);  // on again: starts over on one channel, not two
    EXPECT_EQ(audio.playingCount(), 2);
    audio.released(music);
    EXPECT_EQ(audio.playingCount(), 1) << "only the music stops; the chime of another object plays on";
    // Releasing a source that is already stopped must change nothing.
    audio.released(music);
    EXPECT_EQ(audio.playingCount(), 1);
}

TEST_F(AudioFixture, WithoutADeviceRunsSilentAfterOneLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "tockwise-no-such-driver");
    testing::internal::CaptureStderr();
    {
        MixerAudio audio;
        EXPECT_FALSE(audio.hasDevice());
        audio.switchOn(music);
        audio.playOnce(splash);
        audio.released(music);
        EXPECT_EQ(audio.playingCount(), 0);
    }
    // Read after the mixer's scope has closed, so the single line allowed covers construction, all
    // three calls and destruction.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("running silent"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The device (and the thread that wakes for every buffer) runs only while
// something sounds: music off, sounds off, or a click that has ended leave
// it closed, and the next sound opens it again.
TEST_F(AudioFixture, DeviceRunsOnlyWhileSomethingSounds) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Object& click = source("Click", "click", false);
    // The first two flags are the user's switches, the next two what is asked to sound, and the
    // last whether the device should then be open.
    struct Case {
        const char* what;
        bool music, sounds;
        bool musicSwitchedOn, clicked;
        bool open;
    };
    const Case cases[] = {
        {"nothing asked to sound", true, true, false, false, false},
        {"music on, its source switched on", true, true, true, false, true},
        {"music off, its source switched on", false, true, true, false, false},
        {"sounds off, a click", true, false, false, true, false},
        {"sounds on, a click still sounding", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        // A new mixer for each row: a device left open by one row would spoil the thread count of
        // the next.
        MixerAudio audio;
        ASSERT_TRUE(audio.hasDevice());
        audio.setMusicOn(c.music);
        audio.setSoundsOn(c.sounds);
        if (c.musicSwitchedOn) audio.switchOn(music);
        if (c.clicked) audio.playOnce(click);
        audio.closeIdleDevices();
        EXPECT_EQ(audio.deviceOpen(), c.open) << c.what;
        EXPECT_EQ(audioThreads(), c.open ? 1 : 0) << c.what;
    }

    MixerAudio audio;
    audio.switchOn(music);
    audio.closeIdleDevices();
    ASSERT_TRUE(audio.deviceOpen());
    // Unlike a clip that runs out, switching the music off must close the device without a call to
    // closeIdleDevices.
    audio.setMusicOn(false);
    EXPECT_FALSE(audio.deviceOpen()) << "the music switched off closes the device";
    EXPECT_EQ(audioThreads(), 0);
    audio.setMusicOn(true);
    EXPECT_TRUE(audio.deviceOpen()) << "and on again, the loop plays again";
    EXPECT_EQ(audio.playingCount(), 1);
    // With the music released, the click alone keeps the device open.
    audio.released(music);
    audio.playOnce(click);
    audio.closeIdleDevices();
    EXPECT_TRUE(audio.deviceOpen());
    // The click (30 ms) ends within a buffer or two of the dummy device.
    for (int i = 0; i < 100 && audio.playingCount(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The wait above gives up after 100 sleeps of 20 ms, about two seconds, so a click that never
    // ends fails here instead of hanging the test.
    EXPECT_EQ(audio.playingCount(), 0) << "the click has ended";
    audio.closeIdleDevices();
    EXPECT_FALSE(audio.deviceOpen()) << "closed once the click has ended";
    EXPECT_EQ(audioThreads(), 0);
    audio.playOnce(click);
    EXPECT_TRUE(audio.deviceOpen()) << "a click opens it again";
    for (int i = 0; i < 100 && !audio.lastReopenLatencyNs(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(audio.lastReopenLatencyNs(), 0) << "the click reached a buffer after the device reopened";
}

}  // namespace
}  // namespace tw
