#pragma once
// Dialog 132 "Sound": the three sounds of a prize level (rolling, winning number pulled out,
// bulletin board pops up), each with its file, Browse, Test, Stop and "Loop play". It edits a copy
// of the level's LottrySound; OK writes the edits into it, Cancel drops them.

#include <QDialog>
#include <functional>
#include <string>

#include "model/Presentation.h"
#include "present/SoundPlayer.h"

class QCheckBox;
class QLineEdit;

namespace tavo {

class CSoundDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the three groups (object names of the widgets); Stop is new here and
    // takes Test's id + 1000.
    struct GroupIds {
        int edit, browse, test, loop;
        int stop() const { return test + 1000; }
    };
    static constexpr GroupIds kRoll{1053, 1090, 1103, 1121};
    static constexpr GroupIds kStop{1060, 1105, 1098, 1042};
    static constexpr GroupIds kBoard{1065, 1108, 1101, 1047};
    static constexpr const char* kFilter =
        "All support types (*.mp3 *.wav *.mid);;mp3 file(*.mp3);;wav file(*.wav);;"
        "midi file(*.mid);;All files(*.*)";

    // sound is the copy to edit; programDir shows names without a directory as full paths.
    CSoundDlg(LottrySound& sound, const std::string& programDir, QWidget* parent = nullptr);
    ~CSoundDlg() override;

    // What Browse asks for; tests replace it. Returns the chosen file or an empty text.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    const SoundPlayer& TestPlayer() const { return testPlayer_; }

    void accept() override;
    void reject() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    enum Group { kRollGroup, kStopGroup, kBoardGroup };
    struct Controls {
        QLineEdit* edit = nullptr;
        QCheckBox* loop = nullptr;
    };

    void BuildGroup(Group group, const QString& title, const GroupIds& ids);
    void Save();
    void Browse(Group group);
    void Test(Group group);
    std::string& FileOf(Group group);
    int& LoopOf(Group group);

    LottrySound& sound_;
    std::string programDir_;
    Controls controls_[3];
    SoundPlayer testPlayer_;
    int timer_ = 0;
    FileChooser chooser_;
};

}  // namespace tavo
