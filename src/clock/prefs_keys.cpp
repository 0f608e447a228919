#include "clock/prefs_keys.h"
