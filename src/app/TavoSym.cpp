/*
 * Wraps one movie player in a widget: calls are forwarded to the player, and each resize stretches
 * it over the whole area again.
 */
#include "app/TavoSym.h"

#include <QResizeEvent>

#include "movie/CShockwaveFlash.h"

namespace tavo {

TavoSym::TavoSym(QWidget* parent) : QWidget(parent), player_(new movie::CShockwaveFlash(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    player_->setEnabled(false);
    player_->setGeometry(0, 0, width(), height());
    player_->show();
}

// The player is a Qt child of this widget and is deleted with it, so no delete belongs here.
TavoSym::~TavoSym() = default;

void TavoSym::Load(const QString& file) {
    player_->setBGColor(QString());
    player_->setMovie(file);
    player_->setScaleMode(2);
}

void TavoSym::ShowFrame(int frame) {
    player_->GotoFrame(frame);
}
void TavoSym::Rewind() {
    player_->Rewind();
}
void TavoSym::StopMovie() {
    player_->StopPlay();
}
void TavoSym::Play() {
    player_->Play();
}

void TavoSym::resizeEvent(QResizeEvent* event) {
    player_->setGeometry(0, 0, event->size().width(), event->size().height());
}

}  // namespace tavo
