/*
 * Checks the synthesised sounds as plain sample buffers, then the mixer that plays sources. The
 * sound test needs no audio device: it measures peaks and sample-to-sample jumps. The mixer tests
 * choose an SDL audio driver through the environment before building the mixer, then judge it by
 * its count of playing channels. With a driver that cannot open, the same calls must leave that
 * count at zero and print a single line.
 */
#include "platform/sdl/audio_mixer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine.h"
#include "platform/sdl/sound_synth.h"
#include "temp_dir.h"

namespace tw {
namespace {

using test::ScopedEnv;

// Starts at index 1 so there is a predecessor to subtract; an empty or one-sample buffer gives 0.
// For 0, 5, -3 the jumps are 5 and 8, so the result is 8.
int largestStep(const Samples& s) {
    int step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// Widening to int before abs lets a 16-bit -32768 count as 32768.
int peak(const Samples& s) {
    int p = 0;
    for (auto v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

TEST(SoundSynth, ClipsNeitherClipNorClickAndTheMusicLoopsWithoutASeam) {
    const int rate = 22050;
    for (auto& [name, samples] : {std::pair{"click", synthClick(rate)}, std::pair{"splash", synthChime(rate)},
                                  std::pair{"music", synthMusicLoop(rate)}}) {
        ASSERT_FALSE(samples.empty()) << name;
        EXPECT_GT(peak(samples), 1000) << name << " is audible";
        EXPECT_LT(peak(samples), 32767) << name << " clips";
    }
    Samples click = synthClick(rate), chime = synthChime(rate);
    EXPECT_LT(std::abs(click.back()), 200) << "the click ends in silence";
    EXPECT_LT(std::abs(chime.back()), 200) << "the chime ends in silence";

    Samples music = synthMusicLoop(rate);
    EXPECT_GT(music.size(), std::size_t(4 * rate)) << "a few bars, not a blip";
    // Looping plays the first sample straight after the last. Measuring that jump against the
    // largest one inside the music ties the limit to the waveform itself.
    int seam = std::abs(music.front() - music.back());
    EXPECT_LE(seam, largestStep(music)) << "the jump from the end back to the start is heard as a click";
    EXPECT_LT(peak(music), 32767 / 2) << "background music stays quiet";
}

struct AudioFixture : testing::Test {
    // Declared first because the initialisers of music and splash call source(), which adds
    // objects to it.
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
    // Must precede the mixer: SDL reads this variable when audio starts. The dummy driver opens
    // without sound hardware.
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
    audio.released(music);
    EXPECT_EQ(audio.playingCount(), 1);
}

TEST_F(AudioFixture, WithoutADeviceRunsSilentAfterOneLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "tockwise-no-such-driver");
    testing::internal::CaptureStderr();
    {
        // The inner scope destroys the mixer before the captured text is read, so anything printed
        // at shutdown counts towards the one line too.
        MixerAudio audio;
        EXPECT_FALSE(audio.hasDevice());
        audio.switchOn(music);
        audio.playOnce(splash);
        audio.released(music);
        EXPECT_EQ(audio.playingCount(), 0);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("running silent"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace tw
