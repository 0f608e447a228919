/*
 * Flips the platform's music and sound switches and rewrites both captions from the service after
 * each flip, so no copy of their state is kept here.
 */
#include "menus/sound_switches.h"

#include "engine/engine.h"

namespace tw {

void SoundSwitchesPanel::describe(Inspector& ins) {
    ins.ref("musicCaption", musicCaption);
    ins.ref("soundsCaption", soundsCaption);
    ins.handler("OnMusicSwitch", [this] {
        if (SoundSwitches* s = services().soundSwitches) s->setMusicOn(!s->musicOn());
        show();
    });
    ins.handler("OnSoundsSwitch", [this] {
        if (SoundSwitches* s = services().soundSwitches) s->setSoundsOn(!s->soundsOn());
        show();
    });
}

// Without a service, `!s` settles each condition first, giving "on" without touching the null
// pointer. A caption that is not wired or has no label is skipped.
void SoundSwitchesPanel::show() {
    SoundSwitches* s = services().soundSwitches;
    if (musicCaption && musicCaption->label)
        musicCaption->label->text = std::string("Music: ") + (!s || s->musicOn() ? "on" : "off");
    if (soundsCaption && soundsCaption->label)
        soundsCaption->label->text = std::string("Sounds: ") + (!s || s->soundsOn() ? "on" : "off");
}

}  // namespace tw
