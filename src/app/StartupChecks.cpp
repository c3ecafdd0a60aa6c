/*
 * Checks display and movie player around the creation of the application object.
 * PrepareDisplayCheck() must run before it, because Qt reads the platform variable then, and
 * leaves a flag that DisplayUsable() uses afterwards.
 */
#include "app/StartupChecks.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <exception>

#include "movie/CShockwaveFlash.h"

namespace tavo {

namespace {
bool platformRequested = false;
}

void PrepareDisplayCheck() {
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    platformRequested = requested && *requested;
    if (platformRequested) {
        return;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Qt tries the list from left to right, so offscreen is reached only when the real platforms
    // fail.
    setenv("QT_QPA_PLATFORM", wayland && *wayland ? "wayland;xcb;offscreen" : "xcb;offscreen", 1);
}

bool DisplayUsable() {
    // Offscreen counts as a failure only as our fallback, not when the caller requested it.
    if (!platformRequested && QGuiApplication::platformName() == "offscreen") {
        return false;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && !screen->geometry().isEmpty();
}

bool MoviePlayerUsable() {
    try {
        movie::CShockwaveFlash probe;
        probe.hide();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace tavo
