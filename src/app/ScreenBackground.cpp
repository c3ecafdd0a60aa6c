/*
 * Keeps an off-screen image of the screen's size and paints the background picture into it.
 * setSize() starts a new black image, so render() has to follow every change of size.
 */
#include "app/ScreenBackground.h"

#include <QPainter>

#include "present/PictureFile.h"

namespace tavo {

ScreenBackground::ScreenBackground() : picture_(std::make_unique<PictureFile>()) {}
ScreenBackground::~ScreenBackground() = default;

void ScreenBackground::setSize(QSize size) {
    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(Qt::black);
}

void ScreenBackground::render(const std::string& path, int displayMode, const QColor& color) {
    picture_->Load(path);
    // Before the first setSize() there is nothing to paint on, but the picture is already loaded.
    if (image_.isNull()) {
        return;
    }
    QPainter painter(&image_);
    picture_->Draw(painter, 0, 0, image_.width(), image_.height(), displayMode, color);
}

}  // namespace tavo
