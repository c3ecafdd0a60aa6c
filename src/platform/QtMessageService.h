#pragma once
// Message boxes on screen. Each box is modal over the window on top (a wait window too),
// stays above every other window of the program and takes the mouse; boxes come one at a
// time: a plain notice that arrives while a box is open waits until it is closed.

#include <deque>

#include "platform/MessageService.h"

namespace tavo {

class QtMessageService : public MessageService {
public:
    MsgAnswer show(const MessageRequest& request) override;

private:
    MsgAnswer exec(const MessageRequest& request);

    bool showing_ = false;
    std::deque<MessageRequest> waiting_;
};

}  // namespace tavo
