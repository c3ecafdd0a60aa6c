#pragma once
// The two checks that can stop the start: a usable display (where the Windows program
// checked its operating system) and a movie player that can be created. Both keep the
// historical texts.

namespace tavo {

inline constexpr const char* kPlatformMessage =
    "This software can only run on win2000,winXP, or higher version!";
inline constexpr const char* kMoviePlayerMessage =
    "The Flash ocx is needed to run this program, Please install flash ocx first!";

// Before the application object exists: lets Qt fall back to its offscreen platform when no
// display can be opened, instead of aborting, so that DisplayUsable can tell.
void PrepareDisplayCheck();
// After the application object exists: a real display with a screen of some size (or the
// platform the caller asked for explicitly).
bool DisplayUsable();
// Creates and destroys a hidden movie player.
bool MoviePlayerUsable();

}  // namespace tavo
