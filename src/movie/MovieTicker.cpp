/*
 * Keeps a due time for each registered client and polls them all with one 5 ms timer. A tick that
 * returns false removes its client, and the timer stops when the last one leaves.
 */
#include "movie/MovieTicker.h"

#include <vector>

namespace tavo::movie {

MovieTicker& MovieTicker::instance() {
    static MovieTicker* ticker = new MovieTicker;  // lives for the whole GUI session
    return *ticker;
}

MovieTicker::MovieTicker() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &MovieTicker::onTimer);
    clock_.start();
}

void MovieTicker::add(const void* who, double frameRate, std::function<bool()> tick) {
    double interval = 1000.0 / (frameRate > 0 ? frameRate : 12);
    clients_[who] = Client{interval, double(clock_.elapsed()) + interval, std::move(tick)};
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void MovieTicker::remove(const void* who) {
    clients_.erase(who);
    if (clients_.empty()) {
        timer_.stop();
    }
}

void MovieTicker::onTimer() {
    double now = double(clock_.elapsed());
    // Due clients are collected first, because a tick may add or remove map entries.
    std::vector<const void*> due;
    for (auto& [who, c] : clients_) {
        if (now >= c.dueMs) {
            due.push_back(who);
        }
    }
    for (const void* who : due) {
        auto it = clients_.find(who);
        if (it == clients_.end()) {
            continue;  // removed by an earlier tick
        }
        Client& c = it->second;
        // A late timer never makes a movie run several frames at once.
        c.dueMs += c.intervalMs;
        // With an interval of 80 ms, a client due at 100 but reached at 300 would next be due at
        // 180, so it gets 380.
        if (c.dueMs < now) {
            c.dueMs = now + c.intervalMs;
        }
        // Called through a copy, since the tick may remove its own client and with it the stored
        // function.
        std::function<bool()> tick = c.tick;
        if (!tick()) {
            remove(who);
        }
    }
}

}  // namespace tavo::movie
