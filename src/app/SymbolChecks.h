#pragma once
// Checks of the symbol movies against the numbers and the start-up character, and the
// reading of a level's SymbolsBits. The movie query is passed in, so the rules run without
// a movie player in tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavo {

class GradeInfo;
class TavoStatus;

inline constexpr const char* kIncompatibleSymbolMessage = "Incompatible symbol file!";
inline constexpr const char* kDefaultSymbolFile = "defsym.swf";

// The SymbolsBits text of the movie at a path, or nullopt when the movie cannot say it.
using SymbolBitsReader = std::function<std::optional<std::string>(const std::string& path)>;

// The digit positions the draw screen lays out for the longest number: at most
// bounds::kMaxNumberLength, whatever an older store holds (the store warns of longer ones).
int ShownDigits(std::uint32_t longest);

inline constexpr const char* kFallbackLayoutMessage =
    "The stored arrangement of the rolling symbols of this prize level cannot be shown. The "
    "automatic arrangement is shown instead; design mode can place the symbols again.";
inline constexpr const char* kNoLayoutMessage =
    "The rolling symbols of this prize level do not fit on the screen. Make the numbers "
    "shorter in the settings.";

// The file the symbols of a level's default movie come from: its own when it exists, else
// the program directory's defsym.swf.
std::string DefaultSymbolPath(const TavoStatus& status, const GradeInfo& level);

// The SymbolsBits of the current level's default symbol; shows "Incompatible symbol file!"
// and returns "" when it cannot be read (every digit then stops on the mask frame).
std::string ReadSymbolsBits(const TavoStatus& status, const SymbolBitsReader& read);

// The warning for levels whose default symbol lacks characters of the numbers, or "".
// A missing symbol file is replaced by defsym.swf in the level. An unreadable movie shows
// "Incompatible symbol file!" and ends the check with no warning.
std::string CheckSymbolChars(TavoStatus& status, const SymbolBitsReader& read);

// The warning for levels whose default symbol lacks the start-up character, or "".
std::string CheckStartChar(const TavoStatus& status, const SymbolBitsReader& read);

}  // namespace tavo
