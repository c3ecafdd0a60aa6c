#pragma once
// The symbol playback: builds, loads, places, stops, rolls and hides every rolling symbol
// window, driven by TM_ messages posted to it and answering the draw screen with UM_ messages.
// Qt keeps widgets on the GUI thread, so this object lives there too; the protocol stays
// message-based and in posting order, so the draw screen never reads the symbols' state.
//
// The level records it reads (current level, layout, digit count) are written by the draw
// screen before it posts the message that makes this object read them.
//
// Parsing a movie file can take a while, so a message that loads movies not parsed yet first
// has them parsed on a worker thread; it and every message after it wait, in order, until
// the worker is done, while the GUI thread goes on serving input.

#include <QObject>
#include <QSize>
#include <cstdint>
#include <deque>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "platform/Messages.h"

namespace tavo {

class GradeInfo;
class TavoStatus;
class TavoSym;

class PlaySym : public QObject {
    Q_OBJECT
public:
    // owner: the draw screen, parent of the symbol windows and receiver of the replies.
    explicit PlaySym(QWidget* owner);
    ~PlaySym() override;

    // The screen the automatic layout spreads the symbols over.
    void setScreenSize(QSize size) { screen_ = size; }

    // True once TM_SHUTDOWN has destroyed every symbol window.
    bool gone() const { return gone_; }
    const std::vector<TavoSym*>& symbols() const { return symbols_; }
    // Handles every message that waits for movie parsing, blocking until it is done.
    void drain();

protected:
    bool event(QEvent* event) override;

private:
    void handle(const Message& m);
    // Movie files the message will load that have not been parsed yet.
    std::set<std::string> unparsedFor(const Message& m) const;
    void startParsing(std::set<std::string> files);
    void parsingDone();
    void runQueue();

    GradeInfo& level() const;
    int rows() const;
    int digits() const;
    std::string movieFor(int bit) const;
    std::string existingOrDefault(const std::string& path) const;
    TavoSym* createSymbol();
    void build();
    void autoLayout();
    void setCount(int count);
    void place();
    void reloadMovies();
    void hideRow(int row);
    void roll(int index, bool all);
    void setAllFrames(int frame);
    void stopSymbol(int row, int bit, int frame);
    void listSymbols(std::vector<TavoSym*>* out, int n);
    void shutdown();

    QWidget* owner_;
    TavoStatus* status_ = nullptr;
    std::vector<TavoSym*> symbols_;
    int requestedCount_ = 0;
    QSize screen_;
    bool gone_ = false;

    std::deque<Message> queue_;  // messages waiting for the worker
    std::future<void> parsing_;
    bool parsingActive_ = false;
    std::set<std::string> parsingFiles_;
    std::set<std::string> parsed_;  // the movie cache holds them from then on
};

}  // namespace tavo
