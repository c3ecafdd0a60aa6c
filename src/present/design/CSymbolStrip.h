#pragma once
// A horizontally scrolling row of framed cells, each a movie control showing one frame of a
// symbol movie. Symbol mode shows every frame the symbol contract defines, captioned; mask
// mode shows one cell per digit position with a "Mask" check box under it.

#include <QWidget>
#include <string>
#include <vector>

#include "present/design/StripGeometry.h"

class QCheckBox;
class QScrollBar;

namespace tavo {
class GradeInfo;
class TavoStatus;
namespace movie {
class CShockwaveFlash;
}
}  // namespace tavo

namespace tavo::design {

class CSymbolStrip : public QWidget {
    Q_OBJECT
public:
    // Mask mode reads the digit count from status and the masks from level.
    CSymbolStrip(StripMode mode, const QString& file, QWidget* parent,
                 const TavoStatus* status = nullptr, const GradeInfo* level = nullptr);
    ~CSymbolStrip() override;

    // Symbol mode: shows another movie. Keeps the present cells when the file is refused.
    bool Load(const QString& file);
    bool isMaskChecked(int position) const;

    QString file() const { return file_; }
    const std::string& symbolsBits() const { return symbolsBits_; }
    int cellCount() const { return static_cast<int>(cells_.size()); }
    movie::CShockwaveFlash* cell(int i) const { return cells_[i]; }
    QCheckBox* maskBox(int i) const { return maskBoxes_[i]; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    int scrollOffset() const { return scrollOffset_; }
    int clientHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build(bool reportFailures);
    // Puts the cells and their check boxes where the strip's present height wants them.
    void PlaceCells();
    void DestroyCells();
    void ScrollTo(int position);

    StripMode mode_;
    QString file_;
    const TavoStatus* status_;
    const GradeInfo* level_;
    std::string symbolsBits_;
    int movieWidth_ = 0;  // the symbol movie's cx and cy
    int movieHeight_ = 0;
    std::vector<movie::CShockwaveFlash*> cells_;
    std::vector<QCheckBox*> maskBoxes_;
    QScrollBar* scrollBar_;
    int scrollOffset_ = 0;
    int position_ = 1;
    bool built_ = false;
};

}  // namespace tavo::design
