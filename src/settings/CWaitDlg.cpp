#include "settings/CWaitDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/MessageService.h"
#include "settings/PageStyle.h"

namespace tavo {

namespace {

// Forwards message boxes asked for on the worker thread to the user-interface thread and
// waits there for the answer; the wait window's event loop serves the request.
class GuiThreadMessages : public MessageService {
public:
    GuiThreadMessages() : inner_(&messageService()) { setMessageService(this); }
    ~GuiThreadMessages() override { setMessageService(inner_); }

    MsgAnswer show(const MessageRequest& request) override {
        if (QThread::currentThread() == qApp->thread()) {
            return inner_->show(request);
        }
        MsgAnswer answer = defaultAnswer(request.buttons);
        QMetaObject::invokeMethod(
            qApp, [&] { answer = inner_->show(request); }, Qt::BlockingQueuedConnection);
        return answer;
    }

private:
    MessageService* inner_;
};

}  // namespace

CWaitDlg::CWaitDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Wait for a minute...");
    useDialogFont(this);
    setWindowModality(Qt::ApplicationModal);
    // No close box; kept above the window that started the work as its modal child, so the
    // messages the work asks for can still come up above it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "Please wait for a minute...\nWhen the data process is finished, the window will be "
        "closed automatically.",
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    layout->addWidget(bar_);
    setFixedWidth(360);
}

void CWaitDlg::setProgress(int permille) {
    bar_->setValue(permille);
}

void CWaitDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void runWithWaitWindow(QWidget* parent, const std::function<void(const WaitProgress&)>& work) {
    std::atomic<int> permille{0};
    WaitProgress report = [&permille](std::uint64_t done, std::uint64_t total) {
        int value =
            total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total);
        permille.store(value, std::memory_order_relaxed);
    };

    GuiThreadMessages messages;
    CWaitDlg dialog(parent);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog,
                     [&] { dialog.setProgress(permille.load(std::memory_order_relaxed)); });
    poll.start(50);

    QThread* worker = QThread::create([&] { work(report); });
    QObject::connect(worker, &QThread::finished, &dialog, &QDialog::accept, Qt::QueuedConnection);
    worker->start();
    dialog.exec();
    worker->wait();
    delete worker;
}

}  // namespace tavo
