#pragma once
// Shared fixtures of the draw screen tests: a temporary program directory with a real
// number store and draw status, and a host that records what the draw controller does.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/DrawController.h"
#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"

namespace tavo::test {

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The whole file as text, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

class RecordingHost : public DrawHost {
public:
    void postToSymbols(Message message) override { posted.push_back(std::move(message)); }
    void soundCue(int cue) override { cues.push_back(cue); }
    void showBoard(int drawn) override { ++boardShows; }
    void hideBoard() override { ++boardHides; }
    void restartScroll() override { ++scrollRestarts; }
    // As the draw screen: the status makes the level current.
    void switchLevel(int index) override {
        status->SetCurrentLevel(index);
        applied.push_back(&status->currentLevel());
    }
    void startDrawTimer(DrawTimer id, int ms) override { timers[id] = ms; }
    void killDrawTimer(DrawTimer id) override { timers.erase(id); }
    bool drawAllowed() const override { return allowDraw; }

    // The (row, bit, frame) of every TM_STOP_SYMBOL since the last clear.
    struct Stop {
        int row, bit, frame;
        bool operator==(const Stop&) const = default;
    };
    std::vector<Stop> stops() const;
    std::vector<int> hiddenRows() const;
    void clear() {
        TavoStatus* s = status;
        *this = RecordingHost();
        status = s;
    }

    std::vector<Message> posted;
    std::vector<int> cues;
    int boardShows = 0;
    int boardHides = 0;
    int scrollRestarts = 0;
    std::vector<GradeInfo*> applied;
    std::map<DrawTimer, int> timers;
    bool allowDraw = true;
    TavoStatus* status = nullptr;
};

// A program directory with a store of the given numbers and a status with one default level
// (quantity: every number) plus `ordinary` ordinary levels, ready for the controller.
class DrawRig {
public:
    DrawRig(const std::vector<std::string>& numbers, int ordinary);
    GradeInfo& level(int i) { return *status.levels[i]; }
    // Selects the first open level and marks the symbols ready, as start-up does.
    void Start();

    TempDir dir;
    TavoStatus status;
    NuFileDeal store{12345u};
    RecordingHost host;
    DrawController controller{status, store, host};
};

}  // namespace tavo::test
