#include "platform/Messages.h"

#include <QCoreApplication>

namespace tavo {

void postMessage(QObject* target, MessageCode code, std::intptr_t wParam, std::intptr_t lParam) {
    if (target) {
        QCoreApplication::postEvent(target, new TavoEvent(code, wParam, lParam));
    }
}

}  // namespace tavo
