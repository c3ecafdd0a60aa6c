#pragma once
// "Import data from file": the file, the separator before the additional information, append or
// clear, and a preview of the file's first 20 lines split as the import will split them.

#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace tavo {

class CImportDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewLines = 20;
    enum Separator { Space, Tab, Comma, Dot, Dash, Bar, Slash, Other };

    explicit CImportDlg(QWidget* parent);

    std::string path() const;
    std::string separator() const;
    int mode() const { return mode_; }  // 0 append, 1 clear the old numbers

    // What Browse does after its file dialog: the path goes into the box, the preview follows.
    void choosePath(const QString& path);
    void chooseSeparator(int choice);

    QLineEdit* pathEdit() const { return path_; }
    QLineEdit* separatorEdit() const { return separator_; }
    QRadioButton* separatorButton(int choice) const;
    QRadioButton* appendButton() const { return append_; }
    QRadioButton* clearButton() const { return clear_; }
    QTableWidget* preview() const { return preview_; }

    void accept() override;

private:
    void onBrowse();
    void refreshPreview();

    QLineEdit* path_;
    QLineEdit* separator_;
    QButtonGroup* separators_;
    QRadioButton* append_;
    QRadioButton* clear_;
    QTableWidget* preview_;
    int mode_ = 1;
};

// The first lines of a text file as the import reads them: decoded from UTF-8 (with or without
// a BOM) or UTF-16 (with a BOM), a line feed ends a line, a carriage return before it is
// dropped, a last line without a break counts. Bounded: only the first megabyte is read.
// Returns false when the file cannot be opened or is not text.
bool readFirstLines(const std::string& path, int count, std::vector<std::string>& lines);

}  // namespace tavo
