#include "settings/CSettingsDlg.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QWindow>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "pool/NuFileDeal.h"
#include "present/ScreenNote.h"
#include "settings/CNumbersPage.h"
#include "settings/COtherOptionsPage.h"
#include "settings/CPrizeLevelsPage.h"
#include "settings/DialogUnits.h"
#include "settings/PageStyle.h"
#include "settings/ResetBackup.h"

namespace tavo {

namespace {

const char* const kSchemeFilter = "Tavo Scheme Files (*.TavoScheme)";
// The draw screen covers the primary screen: the size its layouts are made for.
ScreenSize drawScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ScreenSize{screen->geometry().width(), screen->geometry().height()}
                  : ScreenSize{};
}

QPushButton* bottomButton(QWidget* parent, const char* text, int x) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(duRect(x, 319, 65, 17));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

std::string overwriteQuestion(const QString& path) {
    return QString("%1 already exists.\nDo you want to replace it?")
        .arg(QFileInfo(path).fileName())
        .toLocal8Bit()
        .toStdString();
}

QString withSchemeExtension(const QString& path) {
    const QString ext = ".TavoScheme";
    if (path.right(ext.size()).toLower() == ext.toLower()) {
        return path;
    }
    return path + ext;
}

CSettingsDlg::CSettingsDlg(TavoStatus& status, NuFileDeal& store, SettingsHost host,
                           QWidget* drawScreen)
    : QDialog(nullptr), status_(status), store_(store), host_(std::move(host)), owner_(drawScreen) {
    setWindowTitle("Settings");
    useDialogFont(this);
    setFixedSize(duX(311), duY(343));

    const QRect tabRect = duRect(7, 7, 297, 306);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(tabRect.adjusted(0, 22, 0, 0));
    tabs_ = new QTabBar(this);
    tabs_->addTab("Numbers");
    tabs_->addTab("Prize levels");
    tabs_->addTab("Other options");
    tabs_->setGeometry(tabRect.left() + 2, tabRect.top(), tabRect.width() - 4, 24);
    tabs_->setDrawBase(false);

    numbers_ = new CNumbersPage(status_, store_, this);
    levels_ = new CPrizeLevelsPage(status_, host_.enterDesignMode, this);
    options_ = new COtherOptionsPage(status_, host_.keysChanged, this, host_.readSymbolChars);
    const QRect pageArea(tabRect.left() + 5, tabRect.top() + 28, tabRect.width() - 8,
                         tabRect.height() - 38);
    for (QWidget* page : {static_cast<QWidget*>(numbers_), static_cast<QWidget*>(levels_),
                          static_cast<QWidget*>(options_)}) {
        page->setGeometry(pageArea);
        page->hide();
    }

    auto* reset = bottomButton(this, "Reset", 8);
    loadScheme_ = bottomButton(this, "Load Scheme", 85);
    backupScheme_ = bottomButton(this, "Backup Scheme", 162);
    auto* close = bottomButton(this, "Close", 239);
    loadScheme_->setEnabled(false);
    backupScheme_->setEnabled(false);
    connect(reset, &QPushButton::clicked, this, &CSettingsDlg::onReset);
    connect(loadScheme_, &QPushButton::clicked, this, &CSettingsDlg::onLoadScheme);
    connect(backupScheme_, &QPushButton::clicked, this, &CSettingsDlg::onBackupScheme);
    connect(close, &QPushButton::clicked, this, &CSettingsDlg::onClose);
    connect(tabs_, &QTabBar::currentChanged, this, &CSettingsDlg::ShowPage);

    ShowPage(NumbersPage);

    // Stay above the draw screen without being its Qt child (see the header).
    if (owner_) {
        winId();
        if (QWindow* own = owner_->window()->windowHandle()) {
            windowHandle()->setTransientParent(own);
        }
    }
}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::ShowPage(int index) {
    if (index < 0 || index > 2) {
        return;
    }
    QWidget* pages[] = {numbers_, levels_, options_};
    for (int j = 0; j < 3; ++j) {
        if (j != index) {
            pages[j]->hide();
        }
    }
    pages[index]->show();
    pages[index]->raise();
    current_ = index;
    {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(index);
    }
    loadScheme_->setEnabled(index == PrizeLevelsPage);
    backupScheme_->setEnabled(index == PrizeLevelsPage);
}

void CSettingsDlg::finish(int result) {
    if (closing_) {
        return;
    }
    closing_ = true;
    result_ = result;
    if (owner_) {
        owner_->setEnabled(true);
    }
    postMessage(owner_, UM_SETTINGS_CLOSED, result_);
}

void CSettingsDlg::onClose() {
    if (closing_) {
        return;
    }
    if (options_->changed()) {
        options_->ApplyOptions();
    }
    finish(numbers_->changed() ? 1 : 0);
}

// The pages' number edits are already in the store, so the draw screen is told about them
// even here; only the other options page's edits are left untaken.
void CSettingsDlg::onCloseBox() {
    finish(numbers_->changed() ? 1 : 0);
}

void CSettingsDlg::closeEvent(QCloseEvent* event) {
    // The window stays until the draw screen deletes it on UM_SETTINGS_CLOSED.
    event->ignore();
    onCloseBox();
}

void CSettingsDlg::reject() {
    onCloseBox();
}

void CSettingsDlg::onReset() {
    if (closing_) {
        return;
    }
    if (owner_) {
        owner_->setEnabled(true);
    }
    if (ConfirmReset(status_)) {
        finish(-1);
    } else {
        onCloseBox();
    }
}

QString CSettingsDlg::chooseSchemeFile(bool save) {
    const QString dir = QString::fromLocal8Bit(status_.programDir.c_str());
    if (host_.chooseScheme) {
        return host_.chooseScheme(save, dir, kSchemeFilter);
    }
    if (save) {
        // The dialog would ask about the name before the extension is added; the question
        // comes after it (onBackupScheme), about the file that is really written.
        return QFileDialog::getSaveFileName(this, "Backup Scheme", dir, kSchemeFilter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
    return QFileDialog::getOpenFileName(this, "Load Scheme", dir, kSchemeFilter);
}

// A scheme keeps its winners as positions in the number store: one saved before the numbers
// were replaced may name positions the store no longer has, which would show winners that
// name no number.
bool CSettingsDlg::winnersInStore(const std::string& path) {
    TavoStatus probe;
    probe.programDir = status_.programDir;
    probe.LoadScheme(path);
    const std::uint32_t count = store_.GetCount();
    bool inStore = true;
    probe.forEachTaken([&](int, std::uint32_t index) { inStore = inStore && index < count; });
    return inStore;
}

void CSettingsDlg::onLoadScheme() {
    const QString chosen = chooseSchemeFile(false);
    if (chosen.isEmpty()) {
        return;
    }
    // The status file holds the number statistics of the last exit; the ones in memory
    // describe the store as it is now, so they survive the reload.
    const std::string path = withSchemeExtension(chosen).toLocal8Bit().toStdString();
    if (!winnersInStore(path)) {
        showMessage(kSchemeWinnersMissing, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const LotteryNuBase numbers = status_.numberBase;
    status_.RemoveAllLevels();
    status_.LoadStatus(path);
    status_.numberBase = numbers;
    AdoptScreen(status_, path, drawScreenSize());  // laid out elsewhere: fitted to this screen
    store_.InvalidateTaken();                      // the winners were replaced wholesale
    // So were the ones on disk: a crash from here on must find the loaded winners.
    status_.SaveStatus();
    levels_->fillList();
    options_->ShowOptions();
    numbers_->schemeLoaded();
}

void CSettingsDlg::onBackupScheme() {
    const QString chosen = chooseSchemeFile(true);
    if (chosen.isEmpty()) {
        return;
    }
    const QString target = withSchemeExtension(chosen);
    if (QFileInfo::exists(target) && showMessage(overwriteQuestion(target), MsgButtons::YesNo,
                                                 MsgIcon::Warning) != MsgAnswer::Yes) {
        return;
    }
    const std::string path = target.toLocal8Bit().toStdString();
    if (status_.SaveScheme(path)) {
        WriteScreenNote(path, drawScreenSize());  // where it is loaded, it is fitted from this
    }
}

}  // namespace tavo
