#pragma once
// A BMP or JPEG picture (anything QImage decodes), read once per file name and drawn in the
// records' display modes: 0 Tile, 1 Center, 2 Stretch, with a fill colour.

#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>

#include "model/Presentation.h"  // DisplayMode

class QPainter;

namespace tavo {

class PictureFile {
public:
    // Largest picture file read, and largest picture decoded: a wrong file chosen as a
    // background is refused before memory is spent on it.
    static constexpr std::int64_t kMaxFileSize = std::int64_t{256} << 20;
    static constexpr std::int64_t kMaxPixels = 64000000;

    // Reads and decodes the file. The same name again costs nothing and keeps the picture
    // already held (also when the file changed on disk) and the earlier result. A failed
    // load leaves no picture; a file or picture above the limits is also reported to the
    // operator, once per file name.
    bool Load(const std::string& fileName);

    // Size in device pixels; 100 x 100 without a picture.
    QSize GetSize() const;

    // Draws into the area (x, y, w, h); w or h 0 draws the picture at its natural size at
    // (x, y). Without a picture the area (0, 0, w, h) is filled with colour. Returns false
    // for an unknown mode.
    bool Draw(QPainter& painter, int x, int y, int w, int h, int mode, const QColor& color) const;

    bool HasPicture() const { return !image_.isNull(); }
    const std::string& FileName() const { return fileName_; }
    const QImage& Image() const { return image_; }

private:
    std::string fileName_;
    QImage image_;
    bool loaded_ = true;  // result of the load of fileName_ (an empty name counts as loaded)
};

}  // namespace tavo
