/*
 * Builds the tool window's buttons and turns each press into one signal that carries the command
 * id. The constructor adds every button through addButton, which draws its icon and files the
 * action under its id; the state setters later find the actions by that id. Closing the window
 * sends the same signal as Quit, so the receiver decides what happens to the window.
 */
#include "layout/CAdjustToolDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavo::layout {
namespace {

// 24 x 24 pictures of the buttons, drawn here rather than shipped.
QIcon iconFor(int id) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink(20, 40, 120);
    const QColor box(90, 150, 230);
    // drawRect covers one pixel more than the width and height it is given, so 1 is taken off to
    // keep the outline on the edge of the filled box. The pen is left at ink, which the lines
    // drawn after a bar then use.
    auto bar = [&](int x, int y, int w, int h) {
        p.fillRect(x, y, w, h, box);
        p.setPen(ink);
        p.drawRect(x, y, w - 1, h - 1);
    };
    p.setPen(QPen(Qt::black, 2));
    switch (id) {
        case ID_ALIGN_LEFT:
            bar(5, 5, 14, 5);
            bar(5, 13, 9, 5);
            p.drawLine(3, 2, 3, 21);
            break;
        case ID_ALIGN_RIGHT:
            bar(5, 5, 14, 5);
            bar(10, 13, 9, 5);
            p.drawLine(21, 2, 21, 21);
            break;
        case ID_ALIGN_TOP:
            bar(5, 5, 5, 14);
            bar(13, 5, 5, 9);
            p.drawLine(2, 3, 21, 3);
            break;
        case ID_ALIGN_BOTTOM:
            bar(5, 5, 5, 14);
            bar(13, 10, 5, 9);
            p.drawLine(2, 21, 21, 21);
            break;
        case ID_SPACE_HORIZONTAL:
            bar(2, 8, 5, 8);
            bar(10, 8, 5, 8);
            bar(18, 8, 5, 8);
            break;
        case ID_SPACE_VERTICAL:
            bar(8, 2, 8, 5);
            bar(8, 10, 8, 5);
            bar(8, 18, 8, 5);
            break;
        case ID_SIZE_ALL:
            bar(3, 3, 10, 10);
            bar(11, 11, 10, 10);
            break;
        case ID_CHOOSE_SYMBOL_FILE:
            bar(4, 3, 16, 18);
            p.setFont(QFont("Sans", 10, QFont::Bold));
            p.drawText(QRect(4, 3, 16, 18), Qt::AlignCenter, "7");
            break;
        // Quit has no case of its own and gets this red cross, as would a new id without a
        // picture.
        default:
            p.setPen(QPen(QColor(180, 0, 0), 3));
            p.drawLine(6, 6, 18, 18);
            p.drawLine(18, 6, 6, 18);
            break;
    }
    return QIcon(pm);
}

}  // namespace

CAdjustToolDlg::CAdjustToolDlg(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      toolBar_(new QToolBar(this)) {
    setObjectName("adjustTool");
    setWindowTitle("Adjust tool");
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setMovable(false);
    addButton(ID_ALIGN_LEFT, "Align left");
    addButton(ID_ALIGN_RIGHT, "Align right");
    addButton(ID_ALIGN_TOP, "Align top");
    addButton(ID_ALIGN_BOTTOM, "Align bottom");
    toolBar_->addSeparator();
    addButton(ID_SPACE_HORIZONTAL, "Space evenly on horizon");
    addButton(ID_SPACE_VERTICAL, "Space evenly on vertical");
    toolBar_->addSeparator();
    addButton(ID_SIZE_ALL, "Size all");
    toolBar_->addSeparator();
    addButton(ID_CHOOSE_SYMBOL_FILE, "Choose a rolling symbol file.");
    toolBar_->addSeparator();
    addButton(ID_ADJUST_QUIT, "Quit");
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(toolBar_);
    // The window takes the size its layout asks for and cannot be resized by hand.
    box->setSizeConstraint(QLayout::SetFixedSize);
    // Has to follow the addButton calls, because it looks the actions up. The align, size and
    // spacing buttons start disabled; the symbol file and Quit buttons are not affected.
    setButtonStates({});
}

// The id is the button's key everywhere: it picks the icon, names the action object, is captured
// by value for the signal and indexes actions_.
void CAdjustToolDlg::addButton(int id, const char* tip) {
    QAction* a = toolBar_->addAction(iconFor(id), QString::fromLatin1(tip));
    a->setToolTip(QString::fromLatin1(tip));
    a->setObjectName(QString::number(id));
    connect(a, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    actions_.insert(id, a);
}

void CAdjustToolDlg::setButtonStates(ButtonStates s) {
    for (int id : {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_SIZE_ALL}) {
        // operator[] of a QMap inserts a null pointer for an unknown key, so an id listed here
        // must have been added in the constructor.
        actions_[id]->setEnabled(s.alignAndSize);
    }
    actions_[ID_SPACE_HORIZONTAL]->setEnabled(s.space);
    actions_[ID_SPACE_VERTICAL]->setEnabled(s.space);
}

void CAdjustToolDlg::setSymbolFileEnabled(bool enabled) {
    actions_[ID_CHOOSE_SYMBOL_FILE]->setEnabled(enabled);
}

void CAdjustToolDlg::closeEvent(QCloseEvent* event) {
    // Closing the tool finishes the editing, as Quit does.
    event->ignore();
    emit commandTriggered(ID_ADJUST_QUIT);
}

}  // namespace tavo::layout
