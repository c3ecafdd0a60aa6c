#include "present/ScreenNote.h"

#include <cstdio>
#include <string_view>

#include "model/FileIO.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"

namespace tavo {

namespace {

// Larger than any real screen; a note beyond it is treated as damaged.
constexpr int kMaxScreenSide = 32768;
constexpr std::size_t kMaxNoteSize = 64;

}  // namespace

std::string ScreenNotePath(const std::string& schemePath) {
    return schemePath + ".screen";
}

std::optional<ScreenSize> ReadScreenNote(const std::string& schemePath) {
    const FileRead read = ReadWholeFile(ScreenNotePath(schemePath), kMaxNoteSize);
    if (!read) {
        return std::nullopt;
    }
    const auto bytes = read->span();
    const std::string text(bytes.begin(), bytes.end());
    ScreenSize size;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &size.width, &size.height, &end) < 2 ||
        (end != 0 && end != '\n') || size.width <= 0 || size.height <= 0 ||
        size.width > kMaxScreenSide || size.height > kMaxScreenSide) {
        return std::nullopt;
    }
    return size;
}

bool WriteScreenNote(const std::string& schemePath, ScreenSize screen, int* error) {
    const std::string text =
        std::to_string(screen.width) + "x" + std::to_string(screen.height) + "\n";
    const std::string_view view(text);
    return WriteFileAtomically(ScreenNotePath(schemePath),
                               {reinterpret_cast<const std::uint8_t*>(view.data()), view.size()},
                               error) == WriteResult::Ok;
}

bool AdoptScreen(TavoStatus& status, const std::string& schemePath, ScreenSize screen) {
    if (screen.width <= 0 || screen.height <= 0) {
        return true;  // no screen to fit to
    }
    const std::optional<ScreenSize> madeFor = ReadScreenNote(schemePath);
    bool changed = false;
    for (const auto& level : status.levels) {
        if (madeFor) {
            const ScreenFit scaled = ScreenFit::Between(*madeFor, screen);
            scaled.Apply(*level);
            changed = changed || !scaled.identity();
        }
        if (const std::optional<RECT> extent = PlacedExtent(*level)) {
            const ScreenFit shrunk = ScreenFit::Within(*extent, screen);
            shrunk.Apply(*level);
            changed = changed || !shrunk.identity();
        }
    }
    if (status.saveDisabled) {
        return true;
    }
    const std::string working = status.schemeFilePath();
    if (!changed && ReadScreenNote(working) == screen) {
        return true;
    }
    // The note first: should the scheme save be cut short, the next start finds the old
    // rectangles noted for this screen and only shrinks what lies off it, where the other
    // order would scale the new rectangles a second time.
    int error = 0;
    const bool noted = WriteScreenNote(working, screen, &error);
    if (!noted) {
        showMessage(WriteErrorText(ScreenNotePath(working), error));
    }
    return (!changed || status.SaveScheme(status.schemeName)) && noted;
}

}  // namespace tavo
