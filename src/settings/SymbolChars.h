#pragma once
// The characters a symbol movie can show: its "_root._level0.SymbolsBits" text, read through a
// hidden movie control.

#include <functional>
#include <optional>
#include <string>

namespace tavo {

// nullopt when the movie cannot be loaded or has no such variable.
using SymbolCharsReader = std::function<std::optional<std::string>(const std::string& path)>;

std::optional<std::string> readSymbolChars(const std::string& moviePath);

}  // namespace tavo
