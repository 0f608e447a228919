// The command-line side of the game record: --list-games, --export-csv N and
// --merge-clock N GAME.pgn (N a game id or "last"). Output goes to stdout,
// messages to stderr. Exit status: 0 done, 1 no such game or a file that
// can't be read or written, 2 bad arguments, 3 the PGN's move count differs
// from the record's and --force was not given.
#pragma once

#include "app/options.h"

namespace tw {

bool isRecordCommand(const AppOptions& options);
int runRecordCommand(const AppOptions& options);

}  // namespace tw
