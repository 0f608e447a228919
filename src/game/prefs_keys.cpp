#include "game/prefs_keys.h"
