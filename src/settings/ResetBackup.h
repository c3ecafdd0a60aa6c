#pragma once
// Reset with a way back: before the saved files are deleted they are copied into a dated
// folder of the program directory, and the question says what goes and where the copy is.

#include <ctime>
#include <string>

namespace tavo {

class TavoStatus;

// "<program directory>/Backup-YYYYMMDD-HHMMSS" for the local time `when`, with "-2", "-3"...
// when that folder already exists.
std::string ResetBackupFolder(const TavoStatus& status, std::time_t when);

// Copies the status, the scheme with its screen note, the draw journal and the automatic
// winners file, those that exist, into `folder` (created). Copying them back restores the
// levels, layouts and winners. False, with nothing deleted, when a copy failed.
bool BackUpSavedFiles(const TavoStatus& status, const std::string& folder);

// The question before a reset that backs up into `folder`.
std::string ResetQuestion(const std::string& folder);

// Asks (No is the default), backs up and deletes the saved files; true when the reset was
// done and the program should close. A failed backup says so and resets nothing.
bool ConfirmReset(TavoStatus& status);

}  // namespace tavo
