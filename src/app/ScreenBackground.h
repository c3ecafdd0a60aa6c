#pragma once
// The draw screen's background picture: decoded once per file name and rendered into a
// screen-sized off-screen image, from which the screen paints.

#include <QColor>
#include <QImage>
#include <QSize>
#include <memory>
#include <string>

namespace tavo {

class PictureFile;

class ScreenBackground {
public:
    ScreenBackground();
    ~ScreenBackground();

    void setSize(QSize size);
    // Loads the file (a missing one leaves only the fill colour) and renders it over the
    // whole screen in the display mode.
    void render(const std::string& path, int displayMode, const QColor& color);

    const QImage& image() const { return image_; }
    PictureFile& picture() { return *picture_; }

private:
    std::unique_ptr<PictureFile> picture_;
    QImage image_;
};

}  // namespace tavo
