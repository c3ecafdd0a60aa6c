/*
 * Passes the global options through an Archive in the record's own order, which differs from the
 * declarations.
 */
#include "model/OtherOption.h"

namespace tavo {

void OtherOption::serialize(Archive& ar) {
    ar.io(showButtons);
    ar.io(reserved1);
    ar.io(reserved2);
    ar.io(startChar);
    ar.ioPath(outputFile);
    ar.io(autoOutput);
    ar.io(startStop);
    ar.ioPath(autoOutputFile);
    ar.io(mouseMode);
    ar.io(mouseControl);
    // No count is stored, so changing kAccelCount changes the record's length.
    for (ACCEL& a : accel) {
        ar.io(a.cmd);
        ar.io(a.fVirt);
        ar.io(a.key);
    }
}

}  // namespace tavo
