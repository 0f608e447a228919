// A scenario file parsed into commands, each with its file and line. Parsing
// never fails as a whole: a line that cannot be read becomes a command that
// carries its error, so the runner reports it in place.
//
// Words are split at blanks; a word that begins with a double quote runs to
// the closing quote and keeps its raw text (escapes unresolved), because a
// journal pattern reads "\*" differently from a plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct Word {
    std::string text;  // as written, without the quotes for a quoted word
    bool quoted = false;
};

struct Command {
    std::string file;
    int line = 0;
    std::string source;       // the line as written, trimmed
    std::vector<Word> words;  // empty only when error is set
    std::string error;        // why the line could not be read
};

struct Scenario {
    std::string file;
    std::vector<Command> commands;
};

// Blank lines and lines whose first non-blank is '#' are skipped.
Scenario parseScenario(std::string_view text, const std::string& file);
// False (and a message in error) when the file cannot be read.
bool loadScenarioFile(const std::string& path, Scenario& out, std::string& error);

}  // namespace tw
