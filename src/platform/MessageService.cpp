/*
 * Routes each message to one process-wide service: the installed one, or the standard error one
 * while the pointer is null. An installed service must stay alive until it is replaced.
 */
#include "platform/MessageService.h"

#include <cstdio>

namespace tavo {

namespace {
StderrMessageService g_stderrService;
MessageService* g_service = nullptr;
}  // namespace

MessageService& messageService() { return g_service ? *g_service : g_stderrService; }

void setMessageService(MessageService* service) { g_service = service; }

MsgAnswer showMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                      const std::string& caption) {
    return messageService().show(MessageRequest{text, buttons, icon, caption});
}

MsgAnswer defaultAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
    }
    return MsgAnswer::Ok;
}

MsgAnswer StderrMessageService::show(const MessageRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return defaultAnswer(request.buttons);
}

// previous_ takes the raw pointer, not messageService(), so a null is restored as null. Nested
// recorders must end in reverse order, or the last one destroyed reinstalls one that is gone.
MessageRecorder::MessageRecorder() : previous_(g_service) { setMessageService(this); }

MessageRecorder::~MessageRecorder() { setMessageService(previous_); }

MsgAnswer MessageRecorder::show(const MessageRequest& request) {
    shown_.push_back(request);
    // With Yes queued and the fallback at Ok, two calls return Yes, then Ok.
    if (answers_.empty()) {
        return fallback_;
    }
    MsgAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::vector<std::string> MessageRecorder::texts() const {
    std::vector<std::string> out;
    out.reserve(shown_.size());
    for (const auto& m : shown_) {
        out.push_back(m.text);
    }
    return out;
}

}  // namespace tavo
