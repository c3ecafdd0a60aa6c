/*
 * Cuts a line at its first separator into a number and an information text, both trimmed of
 * blanks. SplitLineParts returns views, so the line must outlive them; SplitLine copies them into
 * strings.
 */
#include "pool/SplitLine.h"

namespace tavo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

SplitParts SplitLineParts(std::string_view line, std::string_view separator) {
    // An empty separator would be found at 0, so it is treated as absent and the whole line
    // becomes the number.
    std::size_t at = separator.empty()       ? std::string_view::npos
                     : separator.size() == 1 ? line.find(separator[0])
                                             : line.find(separator);
    std::string_view numberPart = line;
    std::string_view infoPart;
    // A line starting with the separator has no number: ";abc" split at ";" gives "0" and ";abc",
    // separator included.
    if (at == 0) {
        numberPart = "0";
        infoPart = line;
    } else if (at != std::string_view::npos) {
        numberPart = line.substr(0, at);
        infoPart = line.substr(at + separator.size());
    }
    return {TrimBlanks(numberPart), TrimBlanks(infoPart)};
}

void SplitLine(std::string_view line, std::string_view separator, std::string& number,
               std::string& info) {
    SplitParts parts = SplitLineParts(line, separator);
    number.assign(parts.number);
    info.assign(parts.info);
}

}  // namespace tavo
