/*
 * Drives one movie player inside a widget: control calls change the player, then refresh() turns
 * its display list into an image and updateTicking() decides whether the shared ticker calls
 * advance(). A frame found in the shared cache is shown at once; otherwise a pool thread renders
 * it and posts the result back to the GUI thread. The widget and those jobs share the Shown state,
 * whose two generation counters tell whether an arriving image is newer than the one on screen.
 * Painting renders in place when no image of the right size is there.
 */
#include "movie/CShockwaveFlash.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QThreadPool>

#include "movie/MovieCache.h"
#include "movie/MovieTicker.h"
#include "movie/player/MoviePlayer.h"
#include "movie/render/FrameCache.h"
#include "movie/sound/MovieSound.h"

namespace tavo::movie {

namespace {

// What the control paints. Render jobs finish on worker threads and hand their image over on
// the GUI thread; a job that finishes after the control is gone finds no state and drops it.
struct Shown {
    QWidget* widget = nullptr;
    std::shared_ptr<const QImage> image;
    uint64_t requested = 0;  // generation of the newest render job
    // Stays at or below requested; a job whose generation is not above it is dropped.
    uint64_t applied = 0;    // generation of the image shown
};

}  // namespace

struct CShockwaveFlash::Impl {
    QString path;
    std::unique_ptr<MoviePlayer> player;
    ScaleMode scaleMode = ScaleMode::ShowAll;
    std::optional<QColor> background;
    std::shared_ptr<Shown> shown = std::make_shared<Shown>();
    std::unique_ptr<MovieSound> sound = std::make_unique<MovieSound>();
};

CShockwaveFlash::CShockwaveFlash(QWidget* parent)
    : QWidget(parent), impl_(std::make_unique<Impl>()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    impl_->shown->widget = this;
}

CShockwaveFlash::~CShockwaveFlash() {
    // The ticker's callback captures this, so it has to go before the object does.
    MovieTicker::instance().remove(this);
}

void CShockwaveFlash::setMovie(const QString& path) {
    impl_->path = path;
    impl_->player.reset();
    impl_->sound->stopAll();
    if (auto movie = loadMovieFile(path)) {
        impl_->player = std::make_unique<MoviePlayer>(movie);
    }
    // Without the old movie's image, a paint that comes first draws the new movie itself.
    impl_->shown->image.reset();
    updateTicking();
    refresh();
}

QString CShockwaveFlash::movie() const {
    return impl_->path;
}

void CShockwaveFlash::setBGColor(const QString& colour) {
    QColor c(colour);
    // An empty and an unparsable colour both clear the override.
    impl_->background = colour.isEmpty() || !c.isValid() ? std::nullopt : std::optional(c);
    refresh();
}

void CShockwaveFlash::setScaleMode(int mode) {
    impl_->scaleMode = mode >= 0 && mode <= 3 ? ScaleMode(mode) : ScaleMode::ShowAll;
    refresh();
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
        refresh();
    }
}

void CShockwaveFlash::GotoFrame(int frame) {
    if (impl_->player) {
        impl_->player->gotoFrame(frame);
        updateTicking();
        refresh();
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
    // Passing c_str() ends the text at its first zero byte.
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
        // a hidden movie makes no sound
        std::vector<SoundCommand> sounds = impl_->player->takeSoundCommands();
        // The commands have already been taken, so those of a hidden movie are dropped here, not
        // kept for later.
        if (isVisible()) {
            impl_->sound->apply(sounds, impl_->player->movie().frameRate);
        }
        refresh();
    }
}

void CShockwaveFlash::updateTicking() {
    // A present registration is left alone, because adding it again would restart its due time.
    bool wanted = impl_->player && isVisible() && impl_->player->isAnimating();
    MovieTicker& ticker = MovieTicker::instance();
    if (!wanted) {
        ticker.remove(this);
    } else if (!ticker.contains(this)) {
        ticker.add(this, impl_->player->movie().frameRate, [this] {
            advance();
            // Tested again after the tick, which may have stopped the movie or hidden the control;
            // false ends the registration.
            return impl_->player && isVisible() && impl_->player->isAnimating();
        });
    }
}

void CShockwaveFlash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTicking();
    refresh();
}

void CShockwaveFlash::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

QSize CShockwaveFlash::pixelSize() const {
    // Device pixels: a 100 by 50 widget at ratio 1.5 needs a 150 by 75 image.
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void CShockwaveFlash::refresh() {
    if (!impl_->player || !isVisible() || size().isEmpty()) {
        update();
        return;  // hidden controls render nothing
    }
    RenderOptions options{pixelSize(), impl_->scaleMode, impl_->background};
    DisplayList list = impl_->player->displayList();
    std::shared_ptr<Shown> shown = impl_->shown;
    if (auto image = FrameCache::shared().peek(list, options)) {
        // A cached frame takes a generation too: with requested 4 and applied 3 both become 5, so
        // render 4, still under way, is dropped when it arrives.
        shown->applied = ++shown->requested;
        shown->image = image;
        update();
        return;
    }
    uint64_t generation = ++shown->requested;
    std::weak_ptr<Shown> weak = shown;
    QThreadPool::globalInstance()->start([list = std::move(list), options, weak, generation] {
        auto image = FrameCache::shared().image(list, options);
        // Posted to the application object, since the widget may be gone when the job ends.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, image, generation] {
                auto s = weak.lock();
                // Jobs can finish out of order: once 6 is applied, a late 5 fails this test.
                if (s && generation > s->applied) {
                    s->applied = generation;
                    s->image = image;
                    s->widget->update();
                }
            },
            Qt::QueuedConnection);
    });
}

void CShockwaveFlash::waitForRenders() {
    // Waits for the whole global pool; the queued hand-over still needs the event loop to run
    // before an image is shown.
    QThreadPool::globalInstance()->waitForDone();
}

void CShockwaveFlash::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    impl_->sound->stopAll();
    updateTicking();
}

QImage CShockwaveFlash::frameImage(QSize size) const {
    if (!impl_->player) {
        return {};
    }
    RenderOptions options{size, impl_->scaleMode, impl_->background};
    // Copies the QImage handle; Qt shares the pixels until one side changes them.
    return *FrameCache::shared().image(impl_->player->displayList(), options);
}

void CShockwaveFlash::paintEvent(QPaintEvent*) {
    if (!impl_->player) {
        return;
    }
    // A reference, so an image drawn below is also kept for later paints.
    std::shared_ptr<const QImage>& image = impl_->shown->image;
    if (!image || image->size() != pixelSize()) {
        // nothing rendered for this size yet: draw now rather than show a blank control
        image = FrameCache::shared().image(impl_->player->displayList(),
                                           {pixelSize(), impl_->scaleMode, impl_->background});
        // The frame just drawn is the player's current one, so jobs requested earlier count as
        // overtaken.
        impl_->shown->applied = impl_->shown->requested;
    }
    QPainter p(this);
    p.drawImage(rect(), *image);
}

}  // namespace tavo::movie
