// The escapes of quoted scenario texts (\n, \", \\) both ways, and journal
// patterns: '*' matches any run of characters, "\*" a star.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Resolves the escapes of a quoted text; false on any other escape.
bool unescapeText(std::string_view raw, std::string& out);
// The form a text is printed in, quotes included: "a\nb".
std::string quoteText(std::string_view text);
// A report line made safe for a terminal: control characters (C0, DEL, C1)
// and bytes that are not valid UTF-8 become \xNN; valid text stays as it is.
std::string printableLine(std::string_view line);

class JournalPattern {
public:
    // False on an escape other than \n, \", \\ and \*.
    bool compile(std::string_view raw);
    bool matches(std::string_view line) const;

private:
    // Literal runs; a star stands between every two of them.
    std::vector<std::string> parts_;
};

}  // namespace tw
