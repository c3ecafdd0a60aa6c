#pragma once
// The editor of design mode: the windows being placed, which of them are selected, the
// group drag and the arrangement commands of the adjust tool. What Finish stores is up to
// whoever started the editing: it reads the targets' rectangles when finishing() is sent.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "layout/Arrange.h"
#include "layout/CAdjustToolDlg.h"
#include "layout/Geometry.h"

namespace tavo::layout {

class CSelectFrame;

// What is edited.
enum class EditKind : int { Symbols = 0, Board = 1, NumbersArea = 2, Banner = 3 };

struct DesignElement {
    QPointer<QWidget> target;
    bool selected = false;
    CSelectFrame* frame = nullptr;  // both exist only while selected
    CSelectFrame* ghost = nullptr;
};

class LayoutEditor : public QObject {
    Q_OBJECT
public:
    explicit LayoutEditor(QObject* parent = nullptr);
    ~LayoutEditor() override;

    QWidget* toolParent = nullptr;   // owner of the adjust tool
    QWidget* frameParent = nullptr;  // owner of the frames; its coordinates are the editor's
    EditKind kind = EditKind::Symbols;

    void AddElement(QWidget* target);
    void Select(QWidget* target);
    void SelectOnly(QWidget* target);
    void SetActive(int position);
    int SelectedCount() const;
    bool IsSelected(const QWidget* target) const;

    void BeginDrag(Point p);
    void Drag(Point p);
    void EndDrag(Point p);
    bool isDragging() const { return dragging_; }

    void ResizeSelected(int dx, int dy, int zone, bool apply);
    void Arrange(Arrangement what);
    void Finish();

    int count() const { return static_cast<int>(elements_.size()); }
    int activeIndex() const { return activeIndex_; }
    const DesignElement& element(int i) const { return *elements_[i]; }
    // Rectangles of every target in element order, in the frame parent's coordinates.
    std::vector<Rect> targetRects() const;
    CAdjustToolDlg* adjustTool() const { return adjustTool_; }

signals:
    // Sent by Finish before the elements go: store the result now.
    void finishing(tavo::layout::EditKind kind);
    // The adjust tool's "Choose a rolling symbol file." (handled by the draw screen).
    void chooseSymbolFileRequested();

private:
    int positionOf(const QWidget* target) const;  // 1-based, 0 when absent
    void selectElement(DesignElement& e);
    void deselectElement(DesignElement& e);
    void SetButtonStates();
    void createAdjustTool();
    void runCommand(int id);

    std::vector<std::unique_ptr<DesignElement>> elements_;
    QPointer<CAdjustToolDlg> adjustTool_;
    int activeIndex_ = -1;
    bool dragging_ = false;
    Point lastPoint_;
};

}  // namespace tavo::layout
