// The Android route of a share: an ACTION_SEND intent of type image/png
// carrying a file:// URI of the picture, a subject and a text, started
// through a chooser from the host activity, built step by step over the
// Java bridge. Stops at the first step the bridge reports as failed.
#pragma once

#include <string>

#include "engine/java_bridge.h"

namespace tw {

// Returns the failed step's name, or an empty string when the chooser was started.
std::string sendShareIntent(JavaBridge& bridge, const std::string& filePath, const std::string& subject,
                            const std::string& text);

}  // namespace tw
