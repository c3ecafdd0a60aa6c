#pragma once
// "Create continuous numbers": a range of decimal numbers, appended or replacing the old ones.

#include <QDialog>
#include <cstdint>

class QLineEdit;
class QRadioButton;

namespace tavo {

class CContinuousDlg : public QDialog {
    Q_OBJECT
public:
    explicit CContinuousDlg(QWidget* parent);

    std::int32_t minimum() const { return min_; }
    std::int32_t maximum() const { return max_; }
    int mode() const { return mode_; }  // 0 append, 1 clear the old numbers

    QLineEdit* minEdit() const { return minEdit_; }
    QLineEdit* maxEdit() const { return maxEdit_; }
    QRadioButton* appendButton() const { return append_; }
    QRadioButton* clearButton() const { return clear_; }

    void accept() override;

private:
    QLineEdit* minEdit_;
    QLineEdit* maxEdit_;
    QRadioButton* append_;
    QRadioButton* clear_;
    std::int32_t min_ = 1;
    std::int32_t max_ = 100;
    int mode_ = 1;
};

// Reads a signed 32-bit integer from a box; shows a message naming the field and the valid
// range and returns false when the text holds none.
bool readIntBox(const QLineEdit* box, const char* field, std::int64_t low, std::int64_t high,
                std::int64_t& value);

}  // namespace tavo
