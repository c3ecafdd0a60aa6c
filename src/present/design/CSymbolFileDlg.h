#pragma once
// Chooses the rolling symbol movie of a level (position -1) or of one digit position, on a
// copy of the level, with a strip that shows every frame of the chosen movie.

#include <QDialog>
#include <string>

#include "model/GradeInfo.h"

class QLineEdit;

namespace tavo::design {

class CSymbolStrip;
class DesignScreen;

class CSymbolFileDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kFilter = "*.swf|*.swf|All files|*.*|";

    // file: what the edit starts with (the default symbol, or the file of that position).
    CSymbolFileDlg(GradeInfo& copy, GradeInfo& level, int position, const QString& file,
                   DesignScreen& screen, QWidget* parent);

    void accept() override;
    void Apply();
    void Browse();
    CSymbolStrip* strip() const { return strip_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString DefaultSymbolFile() const;

    GradeInfo& copy_;
    GradeInfo& level_;
    int position_;
    DesignScreen& screen_;
    QLineEdit* file_;
    CSymbolStrip* strip_;
    QWidget* buttons_;
};

}  // namespace tavo::design
