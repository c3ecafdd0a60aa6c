/*
 * Draws one prize level as a card and reports mouse and button actions to its owner through
 * signals. The card does not select, highlight or resize itself: the owner answers clicked and
 * hovered by calling setSelected and setHover, and takes the new height from cardHeight(). The
 * title is a copy of the level's name.
 */
#include "settings/CLevelCard.h"

#include <QMouseEvent>
#include <QPainter>

#include "model/GradeInfo.h"
#include "present/CFlatButton.h"

namespace tavo {

namespace {

const QColor kSelectedFill(102, 153, 255);
const QColor kHoverFrame(0, 0, 255);

CFlatButton* cardButton(const char* caption, QWidget* parent) {
    auto* button = new CFlatButton(caption, parent);
    button->frameColor = QColor(0, 0, 255);
    button->normalFill = QColor(102, 153, 255);
    button->normalText = QColor(51, 51, 51);
    button->SetColors();
    return button;
}

}  // namespace

CLevelCard::CLevelCard(GradeInfo* level, QWidget* parent) : QWidget(parent), level_(level) {
    font_.setFamily("Verdana");
    font_.setPixelSize(14);
    font_.setWeight(QFont::ExtraBold);
    font_.setItalic(true);
    font_.setUnderline(true);
    // Without tracking, move events arrive only while a button is held, and hovered would not fire
    // on a plain pass of the mouse.
    setMouseTracking(true);
    base_ = cardButton("Base settings", this);
    design_ = cardButton("Design mode", this);
    connect(base_, &QPushButton::clicked, this, [this] { emit command(this, BaseSettings); });
    connect(design_, &QPushButton::clicked, this, [this] { emit command(this, DesignMode); });
    refreshTitle();
}

void CLevelCard::setLevel(GradeInfo* level) {
    level_ = level;
    refreshTitle();
}

// Must be called after the level is renamed, since painting uses the stored copy. A null level
// gives an empty title.
void CLevelCard::refreshTitle() {
    title_ = level_ ? QString::fromLocal8Bit(level_->base.name.c_str()) : QString();
    update();
}

void CLevelCard::setSelected(bool selected) {
    selected_ = selected;
    refreshTitle();
}

void CLevelCard::setHover(bool hover) {
    // hovered is emitted on each mouse move, so repainting is limited to real changes.
    if (hover_ != hover) {
        hover_ = hover;
        update();
    }
}

void CLevelCard::resizeEvent(QResizeEvent*) {
    // Below the height of an unselected card: seen only while the card is selected.
    const int w = width();
    // At a width of 400 the buttons span 165 to 275 and 280 to 390, leaving a gap of 5 and a right
    // margin of 10.
    base_->setGeometry(w - 235, 43, 110, 22);
    design_->setGeometry(w - 120, 43, 110, 22);
}

void CLevelCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), selected_ ? kSelectedFill : Qt::white);
    painter.setPen(hover_ ? kHoverFrame : Qt::white);
    // A one-pixel outline is drawn on the right and bottom edges of the rectangle, so it is shrunk
    // by 1 to stay visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(font_);
    painter.setPen(selected_ ? Qt::white : Qt::black);
    // Uses kHeight rather than height(), so the title keeps its place above the buttons when the
    // card grows.
    painter.drawText(QRect(3, 3, width() - 6, kHeight - 6), Qt::AlignLeft | Qt::AlignTop, title_);
}

void CLevelCard::mousePressEvent(QMouseEvent* event) {
    emit clicked(this, event->button(), event->globalPosition().toPoint());
}

void CLevelCard::mouseMoveEvent(QMouseEvent* event) {
    emit hovered(this);
    QWidget::mouseMoveEvent(event);
}

}  // namespace tavo
