#pragma once
// The number dialog: one number and its additional information, taken over on OK without
// further checks (empty texts are allowed). The edits refuse more than 80 and 225 characters.

#include <QDialog>
#include <string>

class QLineEdit;
class QPlainTextEdit;

namespace tavo {

class CNumberDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNumberLimit = 80;
    static constexpr int kInfoLimit = 225;

    CNumberDlg(const QString& title, const std::string& number, const std::string& info,
               QWidget* parent);

    // Bytes as the store keeps them; line breaks in the information as CR LF.
    std::string number() const;
    std::string info() const;

    QLineEdit* numberEdit() const { return number_; }
    QPlainTextEdit* infoEdit() const { return info_; }

private:
    void limitInfo();

    QLineEdit* number_;
    QPlainTextEdit* info_;
};

}  // namespace tavo
