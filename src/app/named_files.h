// The files the app is named on its command line and in its environment, as
// stores or outputs, checked before anything opens them: a folder, a FIFO or
// a device is refused with a message (a FIFO would block the opener, a
// device would take the store's writes and its files beside it).
#pragma once

#include <string>

#include "app/options.h"

namespace tw {

// False with a message naming the file in error.
bool checkNamedFiles(const AppOptions& options, std::string& error);

}  // namespace tw
