/*
 * Lets the first awake() claim `instance`; later ones find it taken and destroy their own object.
 */
#include "menus/music_player.h"

#include "engine/engine.h"

namespace tw {

MusicPlayer* MusicPlayer::instance = nullptr;

MusicPlayer::~MusicPlayer() {
    // A duplicate being destroyed must leave the keeper's claim alone.
    if (instance == this) instance = nullptr;
}

void MusicPlayer::awake() {
    if (instance) {
        engine().destroy(object());
        return;
    }
    instance = this;
    engine().markSurvive(object());
}

}  // namespace tw
