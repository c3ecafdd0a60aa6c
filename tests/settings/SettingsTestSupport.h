#pragma once
// A program directory in a temporary folder with a real number store and draw status, a
// message recorder, and helpers that answer the modal dialogs the widgets open.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "pool/NuFileDeal.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tavo {
inline void PrintTo(const NuRecord& r, std::ostream* os) {
    *os << "{" << r.index << ", \"" << r.number << "\", \"" << r.info << "\"}";
}
}  // namespace tavo

namespace tavo::test {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "settings_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Calls fn with the next modal dialog of type T as soon as it is on screen; fn closes it.
// A dialog that does not come within two seconds of event processing fails the test.
template <class T>
void onNextModal(std::function<void(T*)> fn) {
    auto* timer = new QTimer(&app());
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, ticks] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(dialog);
        } else if (++*ticks > 400) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "expected dialog " << T::staticMetaObject.className() << " never came";
        }
    });
    timer->start();
}

// The push button of a dialog with this caption.
inline QPushButton* buttonOf(QWidget* parent, const QString& caption) {
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == caption) {
            return button;
        }
    }
    return nullptr;
}

// Radio buttons and check boxes react only on their indicator and text: click the indicator.
inline void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    const bool indicator = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
    const QPoint at = indicator ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Stands in for the draw screen: records the window messages it receives.
class DrawScreenStub : public QWidget {
public:
    std::vector<std::pair<int, std::intptr_t>> received;

    bool event(QEvent* event) override {
        if (TavoEvent::codeOf(event) != 0) {
            auto* message = static_cast<TavoEvent*>(event);
            received.emplace_back(message->code(), message->wParam());
            return true;
        }
        return QWidget::event(event);
    }
};

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() { app(); }  // before any widget member of a derived fixture

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        status.programDir = dir.path().toStdString();
        status.LoadStatus();
        status.SelectFirstOpenLevel();
        store.SetDirectory(status.programDir);
        store.SetReportSink([](const StoreReport& report) { showMessage(report.text()); });
        store.SetStatus(&status);
        ASSERT_EQ(store.Open(), 1);  // a fresh store holds 1 to 100
    }

    std::string path(const std::string& name) const { return status.programDir + "/" + name; }

    // Ordinary levels named as given, after the default level.
    void addLevels(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            auto level = std::make_unique<GradeInfo>();
            level->base.name = name;
            level->base.quantity = 3;
            status.levels.push_back(std::move(level));
        }
        status.lastLevelIndex = static_cast<int>(status.levels.size()) - 1;
    }

    std::vector<std::string> levelNames() const {
        std::vector<std::string> names;
        for (const auto& level : status.levels) {
            names.push_back(level->base.name);
        }
        return names;
    }

    QTemporaryDir dir;
    TavoStatus status;
    NuFileDeal store{12345u};
    MessageRecorder messages;
};

}  // namespace tavo::test
