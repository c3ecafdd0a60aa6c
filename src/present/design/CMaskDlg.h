#pragma once
// "Set the mask bit": which digit positions a winner shows masked, and the text the
// bulletin board shows for them. Edits the level's mask directly on OK.

#include <QDialog>

#include "model/GradeInfo.h"
#include "model/TavoStatus.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavo::design {

class CSymbolStrip;

class CMaskDlg : public QDialog {
    Q_OBJECT
public:
    CMaskDlg(TavoStatus& status, GradeInfo& level, const QString& symbolFile, QWidget* parent);

    void accept() override;
    CSymbolStrip* strip() const { return strip_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UseTextToggled(bool on);

    TavoStatus& status_;
    GradeInfo& level_;
    CSymbolStrip* strip_;
    QCheckBox* useText_;
    QLineEdit* text_;
    QLabel* after_;
};

}  // namespace tavo::design
