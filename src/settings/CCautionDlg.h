#pragma once
// "Caution!": asked before editing the numbers clears the winners drawn so far.

#include <QDialog>

namespace tavo {

class CCautionDlg : public QDialog {
    Q_OBJECT
public:
    static const char* const kText;
    explicit CCautionDlg(QWidget* parent);
};

}  // namespace tavo
