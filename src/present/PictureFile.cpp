/*
 * Holds one decoded picture, keyed by file name, and paints it in a chosen display mode. Load
 * replaces the name, image and result together, and Draw only reads them, so repainting never
 * touches the disk. Files or pictures over the limits are refused before decoding and reported
 * through a process-wide list of names.
 */
#include "present/PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <mutex>
#include <set>

#include "platform/MessageService.h"

namespace tavo {

namespace {

// Says once per file and run why a picture is not shown: the board rebuilds its pictures
// often, and one message per rebuild would bury the operator.
void reportRefused(const std::string& fileName, const std::string& why) {
    // Shared by every PictureFile in the process, hence the mutex.
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        // The inner block releases the lock before the message is shown, so a message waiting for
        // the operator cannot hold up other callers.
        std::lock_guard lock(mutex);
        if (!reported.insert(fileName).second) {
            return;
        }
    }
    showMessage("The picture \"" + fileName + "\" is not shown: " + why, MsgButtons::Ok,
                MsgIcon::Warning);
}

// Save and restore keep the smoothing hint from leaking into the caller's later drawing.
void DrawScaled(QPainter& painter, const QRect& target, const QImage& image) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

}  // namespace

bool PictureFile::Load(const std::string& fileName) {
    if (fileName == fileName_) {
        return loaded_;
    }
    // Stored before the file is opened, so a failure is remembered too: the same name is not tried
    // again until another has been loaded.
    fileName_ = fileName;
    image_ = QImage();
    QFile file(QString::fromLocal8Bit(fileName.c_str()));
    // A file that cannot be opened fails without a message, unlike one over the limits.
    if (!file.open(QIODevice::ReadOnly)) {
        loaded_ = false;
        return false;
    }
    loaded_ = false;
    if (file.size() > kMaxFileSize) {
        reportRefused(fileName,
                      "the file is larger than " + std::to_string(kMaxFileSize >> 20) + " MB.");
        return false;
    }
    // One read into memory, decoded from there once its stated size is known to fit.
    QByteArray bytes = file.readAll();
    // The buffer reads from bytes without copying them, so bytes must outlive the reader.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is asked for before any decoding. The product is taken in 64 bits because 60000 x
    // 60000 would overflow an int. A format that states no size goes on to the decoder.
    if (size.isValid() && std::int64_t{size.width()} * size.height() > kMaxPixels) {
        reportRefused(fileName, "it has more than " + std::to_string(kMaxPixels / 1000000) +
                                    " million pixels.");
        return false;
    }
    image_ = reader.read();
    loaded_ = !image_.isNull();
    return loaded_;
}

QSize PictureFile::GetSize() const {
    return image_.isNull() ? QSize(100, 100) : image_.size();
}

bool PictureFile::Draw(QPainter& painter, int x, int y, int w, int h, int mode,
                       const QColor& color) const {
    const QSize size = GetSize();
    const int pw = size.width();
    const int ph = size.height();
    // The natural-size case comes before the mode is looked at, so even an unknown mode returns
    // true here.
    if (w == 0 || h == 0) {
        if (!image_.isNull()) {
            painter.drawImage(QPoint(x, y), image_);
        }
        return true;
    }
    if (image_.isNull()) {
        painter.fillRect(0, 0, w, h, color);
        return true;
    }
    switch (mode) {
        case kTile: {
            // Whole copies from the area's origin; the last column and row are cut at its edge.
            painter.save();
            // Intersecting keeps any clip the caller has set, where the default operation would
            // replace it.
            painter.setClipRect(0, 0, w, h, Qt::IntersectClip);
            const int rows = h / ph;
            const int cols = w / pw;
            // The <= adds the partial row: with h = 250 and ph = 100, rows is 2 and three rows are
            // drawn, the last cut to 50 pixels. For an exact multiple the extra row falls outside
            // the clip.
            for (int r = 0; r <= rows; ++r) {
                for (int c = 0; c <= cols; ++c) {
                    painter.drawImage(QPoint(c * pw, r * ph), image_);
                }
            }
            painter.restore();
            return true;
        }
        case kCenter:
            // Painted first, so the colour shows wherever the picture leaves the area uncovered.
            painter.fillRect(0, 0, w, h, color);
            if (pw <= w && ph <= h) {
                painter.drawImage(QPoint((w - pw) / 2, (h - ph) / 2), image_);
            } else if (pw <= w) {
                // Too tall only: a 400 x 1200 picture in 800 x 600 gets s = 0.5 and is drawn 200
                // wide from x = 300.
                const double s = static_cast<double>(h) / ph;
                DrawScaled(
                    painter,
                    QRect(static_cast<int>((w - s * pw) * 0.5), 0, static_cast<int>(s * pw), h),
                    image_);
            } else if (ph <= h) {
                // Too wide only: a 1600 x 300 picture in 800 x 600 gets s = 0.5 and is drawn 150
                // high from y = 225.
                const double s = static_cast<double>(w) / pw;
                DrawScaled(
                    painter,
                    QRect(0, static_cast<int>((h - s * ph) * 0.5), w, static_cast<int>(s * ph)),
                    image_);
            } else {
                DrawScaled(painter, QRect(x, y, w, h), image_);
            }
            return true;
        case kStretch:
            DrawScaled(painter, QRect(x, y, w, h), image_);
            return true;
        default:
            return false;
    }
}

}  // namespace tavo
