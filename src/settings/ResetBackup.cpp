/*
 * Runs a reset as question, backup and deletion, in that order. ConfirmReset fixes the folder name
 * once, so the question, the copies and the failure message all name the same place. Files are
 * deleted only after BackUpSavedFiles has returned true; a No or a failed copy leaves them as they
 * were.
 */
#include "settings/ResetBackup.h"

#include <filesystem>
#include <system_error>

#include "model/Paths.h"
#include "model/TavoStatus.h"
#include "model/WinnerJournal.h"
#include "platform/MessageService.h"
#include "present/ScreenNote.h"

namespace tavo {

namespace fs = std::filesystem;

std::string ResetBackupFolder(const TavoStatus& status, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "Backup-%Y%m%d-%H%M%S", &local);
    const std::string base = status.programDir + "/" + stamp;
    std::string folder = base;
    // Numbering starts at 2: when both the plain folder and "-2" exist, n reaches 3 and "-3" is
    // returned. The folder is not created here.
    for (int n = 2; fs::exists(folder); ++n) {
        folder = base + "-" + std::to_string(n);
    }
    return folder;
}

bool BackUpSavedFiles(const TavoStatus& status, const std::string& folder) {
    std::error_code error;
    // A directory that already exists is not an error here.
    fs::create_directories(folder, error);
    if (error) {
        return false;
    }
    const std::string scheme = status.schemeFilePath();
    const std::string files[] = {
        status.statusFilePath(),
        scheme,
        ScreenNotePath(scheme),
        status.programDir + "/" + kJournalFileName,
        MakeFullPath(status.programDir, status.options.autoOutputFile),
    };
    for (const std::string& file : files) {
        // A file that was never saved is no failure, so a reset works before all of them exist.
        if (!fs::exists(file)) {
            continue;
        }
        fs::copy_file(file, fs::path(folder) / fs::path(file).filename(),
                      fs::copy_options::overwrite_existing, error);
        if (error) {
            return false;
        }
    }
    return true;
}

std::string ResetQuestion(const std::string& folder) {
    return "Reset deletes every prize level, layout and winning number and all other settings. "
           "The prize draw numbers are kept.\nThe current files are first copied to the "
           "folder \"" +
           folder +
           "\"; copy them back to undo the reset.\nThe program then closes; start it again to "
           "continue.\nAre you sure?";
}

bool ConfirmReset(TavoStatus& status) {
    const std::string folder = ResetBackupFolder(status, std::time(nullptr));
    if (showMessage(ResetQuestion(folder), MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes) {
        return false;
    }
    if (!BackUpSavedFiles(status, folder)) {
        showMessage("The files could not be copied to \"" + folder + "\", so nothing was reset.",
                    MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // The fresh start lays out for this screen; an old note would rescale it.
    std::error_code ignored;
    // Comes after the backup, which has already copied the note; a failed removal does not stop
    // the reset.
    fs::remove(ScreenNotePath(status.schemeFilePath()), ignored);
    status.DeleteSavedFiles();
    return true;
}

}  // namespace tavo
