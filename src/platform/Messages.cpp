/*
 * Queues messages as Qt events; a null target drops the message, and Qt deletes each event after
 * delivery.
 */
#include "platform/Messages.h"

#include <QCoreApplication>

namespace tavo {

void postMessage(QObject* target, Message message) {
    if (target) {
        QCoreApplication::postEvent(target, new TavoEvent(std::move(message)));
    }
}

void postMessage(QObject* target, MessageCode code, int wParam, int lParam) {
    postMessage(target, Message{code, wParam, lParam, {}});
}

}  // namespace tavo
