#pragma once
// Comma-separated text as RFC 4180 has it: a field with a comma, a quote or a line break is
// quoted, its quotes doubled; records end with CR LF.

#include <string>
#include <string_view>
#include <vector>

namespace tavo {

std::string CsvField(std::string_view text);
// The fields joined by commas, with CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace tavo
