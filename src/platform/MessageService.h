#pragma once
// The one way the program shows a message to the operator. The draw screen installs a
// Qt message box service; tests install a MessageRecorder; the command-line tool keeps
// the default, which prints the text on standard error.

#include <deque>
#include <string>
#include <vector>

namespace tavo {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    std::string text;  // bytes as stored: local 8-bit text
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    std::string caption;  // empty: the program's name
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(const MessageRequest& request) = 0;
};

// The service in use. Never null: without an installed service the default one answers.
MessageService& messageService();
// Installs a service (not owned); nullptr restores the default.
void setMessageService(MessageService* service);

MsgAnswer showMessage(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None, const std::string& caption = {});

// Writes the text to standard error and answers with the first button (Ok or Yes).
class StderrMessageService : public MessageService {
public:
    MsgAnswer show(const MessageRequest& request) override;
};

// For tests: records every message and answers from a queue (then with the fallback).
// Installs itself while it lives and restores the previous service afterwards.
class MessageRecorder : public MessageService {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    MsgAnswer show(const MessageRequest& request) override;

    void answerNext(MsgAnswer answer) { answers_.push_back(answer); }
    void setFallback(MsgAnswer answer) { fallback_ = answer; }
    const std::vector<MessageRequest>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    void clear() { shown_.clear(); }

private:
    MessageService* previous_;
    std::vector<MessageRequest> shown_;
    std::deque<MsgAnswer> answers_;
    MsgAnswer fallback_ = MsgAnswer::Ok;
};

// The first button of a button set: what an operator pressing Enter would choose.
MsgAnswer defaultAnswer(MsgButtons buttons);

}  // namespace tavo
