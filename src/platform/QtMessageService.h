#pragma once
// Message boxes on screen, modal over the active window.

#include "platform/MessageService.h"

namespace tavo {

class QtMessageService : public MessageService {
public:
    MsgAnswer show(const MessageRequest& request) override;
};

}  // namespace tavo
