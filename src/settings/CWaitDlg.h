#pragma once
// The wait window of long number store operations: "Wait for a minute..." with a progress
// bar. runWithWaitWindow runs the operation on a worker thread while the window, modal for the
// whole application, keeps the screen painted and swallows every click elsewhere. The store
// is touched by nothing else meanwhile: input is blocked and the numbers list shows blank rows.

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>

class QProgressBar;

namespace tavo {

class CWaitDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWaitDlg(QWidget* parent);
    void setProgress(int permille);

protected:
    void closeEvent(QCloseEvent* event) override;  // no way out but the end of the work
    void reject() override {}

private:
    QProgressBar* bar_;
};

// Progress report of a running operation: done out of total (any unit).
using WaitProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Runs work on a worker thread behind the wait window and returns when it has finished.
// Messages the work shows are put on screen by the user-interface thread.
void runWithWaitWindow(QWidget* parent, const std::function<void(const WaitProgress&)>& work);

}  // namespace tavo
