#pragma once
// The draw screen's side of design mode: entering and leaving it, the Main tool and its
// commands, the presentation dialogs with their edit-copy protocol, the two modeless
// settings windows and the placing of symbols, board, numbers area and banner with the
// layout editor.

#include <QPointer>
#include <memory>

#include "app/DesignModeHandler.h"
#include "layout/DesignHost.h"
#include "present/design/CBannerDlg.h"
#include "present/design/CBoardSettingsDlg.h"
#include "present/design/CMainToolDlg.h"
#include "present/design/DesignScreen.h"

namespace tavo {
class CDrawScreenDlg;
class GradeInfo;
}  // namespace tavo

namespace tavo::layout {

class CNumbersAreaDlg;

class DesignMode : public QObject, public DesignModeHandler, public design::DesignScreen {
    Q_OBJECT
public:
    explicit DesignMode(CDrawScreenDlg& screen);
    ~DesignMode() override;

    // DesignModeHandler
    bool enter(int levelIndex) override;
    void leave() override;
    bool active() const override;
    bool handleCommand(int id) override;
    bool handleMessage(const TavoEvent& message) override;
    bool handleInputLayerEvent(QEvent* event) override;
    bool capturesInput() const override;

    // DesignScreen
    void applyLevel(GradeInfo& level, const GradeInfo& previous) override;
    void startBannerPlacing() override;
    void startBoardPlacing() override;
    void startNumbersAreaPlacing() override;
    void setDrawScreenEnabled(bool enabled) override;
    QObject* messageTarget() override;
    std::string programDir() const override;

    design::CMainToolDlg* mainTool() const { return mainTool_; }
    design::CBannerDlg* bannerDialog() const { return banner_; }
    design::CBoardSettingsDlg* boardDialog() const { return board_; }
    DesignHost& host() { return host_; }
    int openDialogs() const;
    bool layoutEditing() const { return layoutEditing_; }
    bool boardDesigning() const { return boardDesigning_; }
    int symbolBit() const { return symbolBit_; }

private:
    GradeInfo& level();
    void SelectLevel(GradeInfo& level);
    // The edit-copy protocol's first and last steps.
    void BeginDialog();
    void EndDialog();
    // Runs dialog(copy) on a copy of the level; on OK the copy goes into the level, which is
    // applied against the state before.
    template <class RunDialog>
    void EditCopy(RunDialog runDialog);

    void StartSymbolPlacing();
    void ChooseSymbolFile(int position);
    void BaseSettings();
    void SoundOptions();
    void MaskOptions();
    void BackgroundOptions();
    void BannerOptions();
    void BoardOptions();
    void OnBannerClosed();
    void OnBoardClosed();
    void OnFinishing(EditKind kind);
    void ShowSymbolMenu(int bit, QPoint globalPos);
    void StartEditing(EditKind kind);

    CDrawScreenDlg& screen_;
    DesignHost host_;
    QPointer<design::CMainToolDlg> mainTool_;
    QPointer<design::CBannerDlg> banner_;
    QPointer<design::CBoardSettingsDlg> board_;
    QPointer<CNumbersAreaDlg> numbersArea_;
    int symbolBit_ = -1;
    // Design mode's own state; the draw screen only asks capturesInput().
    bool layoutEditing_ = false;   // symbols or banner being placed
    bool boardDesigning_ = false;  // board or its numbers area being placed
    int openDialogs_ = 0;          // presentation dialogs open on a level copy
};

}  // namespace tavo::layout
