/*
 * Builds a dialog with one row of widgets per sound and keeps the sound record in step with them.
 * Edits live in the widgets until Save copies all three rows into the record through FileOf and
 * LoopOf, which also supply the initial values. The three rows share one test player, so testing a
 * sound replaces the one tested before. A repeating timer, running from construction until accept
 * or reject, passes the saved loop flags to that player.
 */
#include "present/CSoundDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "model/Paths.h"

namespace tavo {

namespace {

constexpr int kLoopTimerMs = 100;

QString Local(const std::string& s) {
    return QString::fromLocal8Bit(s.c_str());
}
// Characters that the local 8-bit encoding lacks do not survive this conversion, so a path using
// them comes back altered.
std::string Local(const QString& s) {
    return s.toLocal8Bit().toStdString();
}

// Blocks until the file dialog closes. Cancelling gives an empty string, which Browse takes as
// "keep the present file".
QString ChooseFile(QWidget* parent, const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().front()
               : QString();
}

}  // namespace

// The record is held by reference and written during the dialog's life, so it must outlive the
// dialog.
CSoundDlg::CSoundDlg(LottrySound& sound, const std::string& programDir, QWidget* parent)
    : QDialog(parent), sound_(sound), programDir_(programDir), chooser_(ChooseFile) {
    setObjectName("132");
    setWindowTitle("Sound");
    auto* layout = new QVBoxLayout(this);
    setLayout(layout);
    // BuildGroup appends to the dialog's layout, so the layout must exist by now; the call order
    // is the order of the rows on screen.
    BuildGroup(kRollGroup, "The sound with the rolling symbol", kRoll);
    BuildGroup(kStopGroup, "The sound when a winning number pulled out", kStop);
    BuildGroup(kBoardGroup, "The sound when bulletin board pop up", kBoard);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CSoundDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSoundDlg::reject);
    layout->addWidget(buttons);
    timer_ = startTimer(kLoopTimerMs);
}

// Covers a dialog destroyed without passing through accept or reject.
CSoundDlg::~CSoundDlg() {
    testPlayer_.Close();
}

void CSoundDlg::BuildGroup(Group group, const QString& title, const GroupIds& ids) {
    auto* box = new QGroupBox(title, this);
    auto* row = new QHBoxLayout(box);
    Controls& c = controls_[group];
    c.edit = new QLineEdit(box);
    c.edit->setObjectName(QString::number(ids.edit));
    // Names without a directory are shown where the program finds them.
    const std::string& file = FileOf(group);
    // With "win.wav" the row shows the path MakeFullPath builds from the program directory;
    // "a/win.wav" and an empty name stay as they are. Save reads this text back, so the expanded
    // path is what ends up in the record.
    c.edit->setText(Local(file.empty() || file.find('/') != std::string::npos ||
                                  file.find('\\') != std::string::npos
                              ? file
                              : MakeFullPath(programDir_, file)));
    c.edit->setMinimumWidth(320);
    auto* browse = new QPushButton("Browse", box);
    browse->setObjectName(QString::number(ids.browse));
    auto* test = new QPushButton("Test", box);
    test->setObjectName(QString::number(ids.test));
    auto* stop = new QPushButton("Stop", box);
    stop->setObjectName(QString::number(ids.stop()));
    c.loop = new QCheckBox("Loop play", box);
    c.loop->setObjectName(QString::number(ids.loop));
    c.loop->setChecked(LoopOf(group) != 0);
    row->addWidget(c.edit, 1);
    row->addWidget(browse);
    row->addWidget(test);
    row->addWidget(stop);
    row->addWidget(c.loop);
    layout()->addWidget(box);
    connect(browse, &QPushButton::clicked, this, [this, group] { Browse(group); });
    connect(test, &QPushButton::clicked, this, [this, group] { Test(group); });
    // No group is captured: any row's Stop button halts the shared player, whichever row started
    // it.
    connect(stop, &QPushButton::clicked, this, [this] { testPlayer_.Stop(); });
    // clicked fires on user action, not on the setChecked call above. Saving at once lets the next
    // timer event see the new flag; it also stores the texts of all three rows.
    connect(c.loop, &QCheckBox::clicked, this, [this] { Save(); });
}

// Returns a reference into the record, so the same call serves for reading and for Save's
// assignment.
std::string& CSoundDlg::FileOf(Group group) {
    switch (group) {
        case kRollGroup:
            return sound_.rollSound;
        case kStopGroup:
            return sound_.stopSound;
        default:
            return sound_.boardSound;
    }
}

int& CSoundDlg::LoopOf(Group group) {
    switch (group) {
        case kRollGroup:
            return sound_.rollLoop;
        case kStopGroup:
            return sound_.stopLoop;
        default:
            return sound_.boardLoop;
    }
}

void CSoundDlg::Save() {
    for (Group g : {kRollGroup, kStopGroup, kBoardGroup}) {
        FileOf(g) = Local(controls_[g].edit->text());
        LoopOf(g) = controls_[g].loop->isChecked() ? 1 : 0;
    }
}

void CSoundDlg::Browse(Group group) {
    // Calling an empty std::function would throw, so a cleared chooser counts as a cancelled
    // choice.
    const QString file = chooser_ ? chooser_(this, kFilter) : QString();
    if (!file.isEmpty()) {
        // Only the text changes here; the record follows at the next Save.
        controls_[group].edit->setText(file);
    }
}

void CSoundDlg::Test(Group group) {
    // Must come first: the loop flag and file name below are read from the record, not from the
    // widgets.
    Save();
    testPlayer_.Close();
    testPlayer_.SetLoop(LoopOf(group) != 0);
    testPlayer_.Load(FileOf(group));
    testPlayer_.Start();
}

void CSoundDlg::timerEvent(QTimerEvent* event) {
    // Timers started by the base classes carry other ids and must still reach them.
    if (event->timerId() != timer_) {
        QDialog::timerEvent(event);
        return;
    }
    // The tested sound loops while its group's box is set; clearing the box lets the pass
    // that plays end without a repeat.
    bool tested = false;
    bool loop = false;
    // Rows are matched by file name, since the player does not know which row it was started from.
    // If two rows name the same file and only one has its loop flag set, the sound still loops. If
    // no saved name matches any more, the player keeps its last flag and gets no Tick.
    for (Group g : {kRollGroup, kBoardGroup, kStopGroup}) {
        if (FileOf(g) == testPlayer_.Source()) {
            tested = true;
            loop = loop || LoopOf(g) != 0;
        }
    }
    if (tested) {
        testPlayer_.SetLoop(loop);
        if (loop) {
            testPlayer_.Tick();
        }
    }
}

void CSoundDlg::accept() {
    testPlayer_.Close();
    // Picks up text typed since the last Save, which nothing else would have stored.
    Save();
    killTimer(timer_);
    QDialog::accept();
}

void CSoundDlg::reject() {
    // Also the window's close box. What Test saved is dropped with the copy by the caller.
    testPlayer_.Close();
    // There is no Save here, so text typed since the last one never reaches the record.
    killTimer(timer_);
    QDialog::reject();
}

}  // namespace tavo
