/*
 * Turns scenario text into commands, one for each line that is neither blank nor a comment. A line
 * is trimmed, then split into words, and a splitting error is stored in its command so that the
 * lines after it are still parsed. Loading from a file only adds the reading and its error message
 * before the same parser.
 */
#include "driver/scenario.h"

#include "engine/file_read.h"

namespace tw {

namespace {
// The carriage return counts as a blank, so lines ending in CRLF lose it when trimmed.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits one line; returns an error message, empty when the line is well formed.
std::string splitWords(std::string_view line, std::vector<Word>& words) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            std::size_t j = i + 1;
            bool closed = false;
            for (; j < line.size(); ++j) {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the text. Both are kept: "a\"b" is stored as a\"b.
                if (line[j] == '\\') {
                    if (j + 1 >= line.size()) break;
                    w.text += line[j];
                    w.text += line[++j];
                } else if (line[j] == '"') {
                    closed = true;
                    break;
                } else {
                    w.text += line[j];
                }
            }
            if (!closed) return "unterminated quoted text";
            i = j + 1;
            // Refuses "a"b, which would otherwise become two words with no blank between them.
            if (i < line.size() && !isBlank(line[i])) return "a quoted text must be followed by a blank";
        } else {
            std::size_t j = i;
            while (j < line.size() && !isBlank(line[j])) {
                if (line[j] == '"') return "a quote inside a word";
                ++j;
            }
            w.text = std::string(line.substr(i, j - i));
            i = j;
        }
        words.push_back(std::move(w));
    }
    return {};
}
}  // namespace

Scenario parseScenario(std::string_view text, const std::string& file) {
    Scenario sc;
    sc.file = file;
    // An editor's UTF-8 byte-order mark is not part of the first command.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    std::size_t pos = 0;
    // With <= the piece after the last newline is read too: "a\n" has size 2, so a second, empty
    // line is read at 2 and skipped, and position 3 ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        // Counted before the skip below, so blank and comment lines keep the numbers in step with
        // the text.
        ++lineNo;
        pos = end + 1;
        if (line.empty() || line.front() == '#') continue;
        Command c;
        c.file = file;
        c.line = lineNo;
        c.source = std::string(line);
        c.error = splitWords(line, c.words);
        if (!c.error.empty()) c.words.clear();
        sc.commands.push_back(std::move(c));
    }
    return sc;
}

bool loadScenarioFile(const std::string& path, Scenario& out, std::string& error) {
    std::string text, why;
    // The comparison relies on the exact wording readRegularFile gives; a change there would
    // switch a missing file to the other message.
    if (!readRegularFile(path, text, why)) {
        // A missing file keeps the words the driver has always printed for it.
        error = why == "no such file" ? "cannot open " + path + " (not a file)" : "cannot read " + path + ": " + why;
        return false;
    }
    out = parseScenario(text, path);
    return true;
}

}  // namespace tw
