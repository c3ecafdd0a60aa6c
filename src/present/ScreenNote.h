#pragma once
// The screen size a scheme's layouts were made for, kept in a small text file beside the
// scheme ("default.TavoScheme.screen": "1920x1080"), so the scheme and status files keep
// every byte the older program reads, and the older program never sees it.

#include <optional>
#include <string>

#include "present/ScreenFit.h"

namespace tavo {

class TavoStatus;

std::string ScreenNotePath(const std::string& schemePath);
// nullopt when there is no note or it does not hold a usable size.
std::optional<ScreenSize> ReadScreenNote(const std::string& schemePath);
// *error (when given) holds the errno of a failed write.
bool WriteScreenNote(const std::string& schemePath, ScreenSize screen, int* error = nullptr);

// After the levels of `schemePath` were loaded into `status`: fits every level to `screen`
// (scaled from the noted size, then shrunk where something still lies off the screen) and,
// when that changed a rectangle or the working scheme's note names another screen, saves
// the working scheme and notes `screen` beside it. A failed save says so and gives false.
bool AdoptScreen(TavoStatus& status, const std::string& schemePath, ScreenSize screen);

}  // namespace tavo
