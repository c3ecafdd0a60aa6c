#pragma once
// How the draw screen answers the number store's reports.

namespace tavo {

class NuFileDeal;

// Shows every report of the store as a message box. A Damaged report ends the run as the
// program always has: the index is discarded so that the next start rebuilds it from
// data.dat, and the process ends without saving a state that may name records that are not
// there.
void ShowStoreReports(NuFileDeal& store);

}  // namespace tavo
