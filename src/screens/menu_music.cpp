/*
 * Adds the music object at the engine's top level, outside the menu screens that ask for it.
 */
#include "screens/menu_music.h"

#include "menus/music_player.h"

namespace tw {

void buildMusicKeeper(Engine& engine) {
    Object& music = engine.addTopLevel("Music");
    music.rect = Rect{0, 0, 0, 0};
    music.audio = AudioSource{"music", true, true, false};
    music.addComponent<MusicPlayer>();
}

}  // namespace tw
