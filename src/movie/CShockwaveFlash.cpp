#include "movie/CShockwaveFlash.h"

#include <QPaintEvent>
#include <QPainter>

#include "movie/MovieCache.h"
#include "movie/MovieTicker.h"
#include "movie/player/MoviePlayer.h"
#include "movie/render/FrameCache.h"

namespace tavo::movie {

struct CShockwaveFlash::Impl {
    QString path;
    std::unique_ptr<MoviePlayer> player;
    ScaleMode scaleMode = ScaleMode::ShowAll;
    std::optional<QColor> background;
};

CShockwaveFlash::CShockwaveFlash(QWidget* parent)
    : QWidget(parent), impl_(std::make_unique<Impl>()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
}

CShockwaveFlash::~CShockwaveFlash() {
    MovieTicker::instance().remove(this);
}

void CShockwaveFlash::setMovie(const QString& path) {
    impl_->path = path;
    impl_->player.reset();
    if (auto movie = loadMovieFile(path)) {
        impl_->player = std::make_unique<MoviePlayer>(movie);
    }
    updateTicking();
    update();
}

QString CShockwaveFlash::movie() const {
    return impl_->path;
}

void CShockwaveFlash::setBGColor(const QString& colour) {
    QColor c(colour);
    impl_->background = colour.isEmpty() || !c.isValid() ? std::nullopt : std::optional(c);
    update();
}

void CShockwaveFlash::setScaleMode(int mode) {
    impl_->scaleMode = mode >= 0 && mode <= 3 ? ScaleMode(mode) : ScaleMode::ShowAll;
    update();
}

void CShockwaveFlash::Play() {
    if (impl_->player) {
        impl_->player->play();
        updateTicking();
    }
}

void CShockwaveFlash::StopPlay() {
    if (impl_->player) {
        impl_->player->stop();
        updateTicking();
    }
}

void CShockwaveFlash::Rewind() {
    if (impl_->player) {
        impl_->player->rewind();
        updateTicking();
        update();
    }
}

void CShockwaveFlash::GotoFrame(int frame) {
    if (impl_->player) {
        impl_->player->gotoFrame(frame);
        updateTicking();
        update();
    }
}

std::optional<QString> CShockwaveFlash::GetVariable(const QString& name) const {
    if (!impl_->player) {
        return std::nullopt;
    }
    auto v = impl_->player->getVariable(name.toStdString());
    if (!v) {
        return std::nullopt;
    }
    return QString::fromUtf8(v->c_str());
}

bool CShockwaveFlash::isLoaded() const {
    return impl_->player != nullptr;
}
int CShockwaveFlash::frameCount() const {
    return impl_->player ? impl_->player->frameCount() : 0;
}
int CShockwaveFlash::currentFrame() const {
    return impl_->player ? impl_->player->currentFrame() : 0;
}
MoviePlayer* CShockwaveFlash::player() const {
    return impl_->player.get();
}

bool CShockwaveFlash::isTicking() const {
    return MovieTicker::instance().contains(this);
}

void CShockwaveFlash::advance() {
    if (impl_->player) {
        impl_->player->tick();
        update();
    }
}

void CShockwaveFlash::updateTicking() {
    bool wanted = impl_->player && isVisible() && impl_->player->isAnimating();
    MovieTicker& ticker = MovieTicker::instance();
    if (!wanted) {
        ticker.remove(this);
    } else if (!ticker.contains(this)) {
        ticker.add(this, impl_->player->movie().frameRate, [this] {
            advance();
            return impl_->player && isVisible() && impl_->player->isAnimating();
        });
    }
}

void CShockwaveFlash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTicking();
}

void CShockwaveFlash::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTicking();
}

QImage CShockwaveFlash::frameImage(QSize size) const {
    if (!impl_->player) {
        return {};
    }
    RenderOptions options{size, impl_->scaleMode, impl_->background};
    return *FrameCache::shared().image(impl_->player->displayList(), options);
}

void CShockwaveFlash::paintEvent(QPaintEvent*) {
    if (!impl_->player) {
        return;
    }
    QPainter p(this);
    qreal dpr = devicePixelRatioF();
    QSize pixels = (QSizeF(size()) * dpr).toSize();
    RenderOptions options{pixels, impl_->scaleMode, impl_->background};
    auto image = FrameCache::shared().image(impl_->player->displayList(), options);
    p.drawImage(rect(), *image);
}

}  // namespace tavo::movie
