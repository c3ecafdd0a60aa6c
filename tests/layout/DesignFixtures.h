#pragma once
// Shared pieces of the design dialog tests: a stand-in for the draw screen's side (records
// what the dialogs ask of it), a temporary program directory with symbol movies written by
// the SWF writer, and stubbed choosers.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "model/GradeInfo.h"
#include "platform/Messages.h"
#include "present/design/Choosers.h"
#include "present/design/DesignScreen.h"
#include "swf/SwfWriter.h"

namespace tavo::design {

class RecordingScreen : public QObject, public DesignScreen {
public:
    struct Applied {
        GradeInfo level;
        GradeInfo previous;
    };
    std::vector<Applied> applied;
    std::vector<std::pair<int, std::intptr_t>> messages;  // code, wParam
    int bannerPlacing = 0, boardPlacing = 0, numbersPlacing = 0;
    bool drawScreenEnabled = false;
    std::string dir;

    void applyLevel(GradeInfo& level, const GradeInfo& previous) override {
        applied.push_back({level, previous});
    }
    void startBannerPlacing() override { ++bannerPlacing; }
    void startBoardPlacing() override { ++boardPlacing; }
    void startNumbersAreaPlacing() override { ++numbersPlacing; }
    void setDrawScreenEnabled(bool on) override { drawScreenEnabled = on; }
    QObject* messageTarget() override { return this; }
    std::string programDir() const override { return dir; }

    bool event(QEvent* e) override {
        if (const int code = TavoEvent::codeOf(e)) {
            messages.push_back({code, static_cast<TavoEvent*>(e)->wParam()});
            return true;
        }
        return QObject::event(e);
    }
    void deliverPosted() { QCoreApplication::sendPostedEvents(this); }
};

// A symbol movie with the given SymbolsBits and size: frame 0 sets the variables, one
// frame per contract frame (rolling, mask, one per character).
inline bool writeSymbolMovie(const std::string& path, const std::string& bits, int cx, int cy) {
    swf::Movie movie(cx, cy, 12);
    movie.doAction(swf::Actions().set("SymbolsBits", bits).set("cx", cx).set("cy", cy).stop());
    movie.showFrame();
    for (std::size_t i = 0; i < bits.size() + 1; ++i) {
        movie.doAction(swf::Actions().stop());
        movie.showFrame();
    }
    return movie.save(path);
}

// Answers the next file, colour and font requests from queues.
struct StubChoosers {
    std::vector<QString> files;
    std::vector<QColor> colours;
    std::vector<std::pair<QFont, QColor>> fonts;
    Choosers saved = choosers();
    StubChoosers() {
        choosers().openFile = [this](QWidget*, const QString&, const char*) {
            return files.empty() ? QString() : take(files);
        };
        choosers().color = [this](QWidget*, const QColor&) -> std::optional<QColor> {
            if (colours.empty()) {
                return std::nullopt;
            }
            return take(colours);
        };
        choosers().font = [this](QWidget*, const QFont&,
                                 const QColor&) -> std::optional<std::pair<QFont, QColor>> {
            if (fonts.empty()) {
                return std::nullopt;
            }
            return take(fonts);
        };
    }
    ~StubChoosers() { choosers() = saved; }
    template <class T>
    static T take(std::vector<T>& q) {
        T v = q.front();
        q.erase(q.begin());
        return v;
    }
};

}  // namespace tavo::design
