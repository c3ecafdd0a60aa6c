#pragma once
// A tool bar whose button pictures come from one strip of equal images on a colour-key
// background; CLevelToolBar adds the prize level selector in place of the first button.

#include <QComboBox>
#include <QToolBar>

namespace tavo::design {

class CImageToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CImageToolBar(QWidget* parent = nullptr);

    // Bitmaps by resource path; hot and disabled are skipped when empty. Each image i goes
    // to the button at position i. Fails (keeping what was set) when a bitmap is unusable.
    bool SetImageLists(int buttonWidth, const QString& normal, const QString& hot,
                       const QString& disabled);
    // The i-th button (separators and the selector not counted as buttons, position 0 is
    // the selector's place).
    QAction* buttonAt(int position) const;
    void addButton(int id, const QString& tip);
    void enableButton(int id, bool enabled);
    QAction* buttonById(int id) const;

signals:
    void commandTriggered(int id);

protected:
    QList<QAction*> buttons_;  // by position
};

class CLevelToolBar : public CImageToolBar {
    Q_OBJECT
public:
    explicit CLevelToolBar(QWidget* parent = nullptr);

    bool AddLevelSelector(int id, int width, int listHeight);
    QComboBox* selector() const { return selector_; }

private:
    QComboBox* selector_ = nullptr;
};

}  // namespace tavo::design
