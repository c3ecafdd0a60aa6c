#pragma once
// One timer for every visible movie widget: each is advanced when its own frame is due.
// Widgets register only while visible and moving, so hidden players cost nothing.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

namespace tavo::movie {

class MovieTicker : public QObject {
    Q_OBJECT
public:
    static MovieTicker& instance();

    // tick is called once per due frame; it returns false to stop being ticked.
    void add(const void* who, double frameRate, std::function<bool()> tick);
    void remove(const void* who);
    bool contains(const void* who) const { return clients_.count(who) != 0; }

private:
    MovieTicker();
    void onTimer();

    struct Client {
        double intervalMs;
        double dueMs;
        std::function<bool()> tick;
    };
    std::map<const void*, Client> clients_;
    QTimer timer_;
    QElapsedTimer clock_;
};

}  // namespace tavo::movie
