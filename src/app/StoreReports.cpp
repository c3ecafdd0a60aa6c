/*
 * Installs a sink on the store that shows each report and, for a Damaged one, ends the process.
 */
#include "app/StoreReports.h"

#include <cstdlib>

#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"

namespace tavo {

void ShowStoreReports(NuFileDeal& store) {
    store.SetReportSink([&store](const StoreReport& report) {
        showMessage(report.text(), MsgButtons::Ok,
                    report.isError() ? MsgIcon::Error : MsgIcon::Warning);
        if (report.problem == StoreProblem::Damaged) {
            store.DiscardIndex();
            // _Exit runs no destructors or atexit handlers, so nothing is saved on the way out.
            std::_Exit(0);
        }
    });
}

}  // namespace tavo
