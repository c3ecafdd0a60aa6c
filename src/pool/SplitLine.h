#pragma once
#include <string>
#include <string_view>

namespace tavo {

// Splits one line of an imported file at the first occurrence of separator (any length):
// the number is the text before it, the information everything after it. An empty
// separator or one not found makes the whole line the number; a line that starts with the
// separator gives the number "0" and the whole line, separator included, as information.
// Both texts are then trimmed of blanks, tabs, CR, LF, VT and FF.
void SplitLine(std::string_view line, std::string_view separator, std::string& number,
               std::string& info);

// The same split as views into line (or the literal "0"), for callers that avoid copies.
struct SplitParts {
    std::string_view number;
    std::string_view info;
};
SplitParts SplitLineParts(std::string_view line, std::string_view separator);

// The white space SplitLine trims, removed from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace tavo
