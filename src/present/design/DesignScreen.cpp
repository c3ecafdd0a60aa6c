/*
 * Builds the text shown for a file name; an empty name, or one holding either kind of slash, stays
 * unchanged.
 */
#include "present/design/DesignScreen.h"

namespace tavo::design {

QString shownFileName(const std::string& programDir, const std::string& name) {
    if (!name.empty() && name.find('/') == std::string::npos &&
        name.find('\\') == std::string::npos) {
        return fromBytes(programDir + "/" + name);
    }
    return fromBytes(name);
}

}  // namespace tavo::design
