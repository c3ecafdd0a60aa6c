/*
 * Builds tool bars whose buttons are known both by command id and by position. addButton gives
 * each action its id and appends it to buttons_; SetImageLists then cuts each picture strip into
 * equal tiles and gives tile i to position i. Buttons and the level selector must therefore be in
 * place before the pictures are set. A triggered button is reported as commandTriggered with its
 * id.
 */
#include "present/design/CImageToolBar.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace tavo::design {
namespace {

// The colour key is the first pixel of a bottom-up bitmap's memory: its bottom-left pixel.
std::vector<QPixmap> cutImages(const QString& path, int buttonWidth) {
    QImage img(path);
    // An unreadable picture, a width of zero or less (which would break the division below) and a
    // strip narrower than one tile all give an empty list, which SetImageLists treats as failure.
    if (img.isNull() || buttonWidth <= 0 || img.width() < buttonWidth) {
        return {};
    }
    // The loop below reads each line as QRgb values and writes alpha, which needs 32-bit pixels
    // with an alpha channel.
    img = img.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which makes this very pixel transparent.
    const QRgb key = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (line[x] == key) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    std::vector<QPixmap> out;
    // Only whole tiles are cut: 410 pixels at a button width of 40 give 10 tiles, and the last 10
    // pixels are dropped.
    for (int i = 0; i < img.width() / buttonWidth; ++i) {
        out.push_back(QPixmap::fromImage(img.copy(i * buttonWidth, 0, buttonWidth, img.height())));
    }
    return out;
}

}  // namespace

CImageToolBar::CImageToolBar(QWidget* parent) : QToolBar(parent) {}

void CImageToolBar::addButton(int id, const QString& tip) {
    QAction* a = addAction(tip);
    a->setToolTip(tip);
    a->setData(id);
    a->setObjectName(QString::number(id));
    connect(a, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    buttons_.push_back(a);
}

QAction* CImageToolBar::buttonAt(int position) const {
    return position >= 0 && position < buttons_.size() ? buttons_[position] : nullptr;
}

// The selector's place is a null entry, hence the check. Its id is not found here, because its
// action is not kept in buttons_.
QAction* CImageToolBar::buttonById(int id) const {
    for (QAction* a : buttons_) {
        if (a && a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}

void CImageToolBar::enableButton(int id, bool enabled) {
    if (QAction* a = buttonById(id)) {
        a->setEnabled(enabled);
    }
}

bool CImageToolBar::SetImageLists(int buttonWidth, const QString& normal, const QString& hot,
                                  const QString& disabled) {
    const struct {
        const QString& path;
        QIcon::Mode mode;
    } lists[] = {{normal, QIcon::Normal}, {hot, QIcon::Active}, {disabled, QIcon::Disabled}};
    for (const auto& list : lists) {
        // Only the hot and disabled strips may be left out; an empty normal path goes on to
        // cutImages and fails there.
        if (list.path.isEmpty() && list.mode != QIcon::Normal) {
            continue;
        }
        const std::vector<QPixmap> images = cutImages(list.path, buttonWidth);
        if (images.empty()) {
            return false;
        }
        for (int i = 0; i < buttons_.size() && i < static_cast<int>(images.size()); ++i) {
            // The selector's place has no button but still uses up tile i, so the following
            // buttons keep their own tiles.
            if (!buttons_[i]) {
                continue;
            }
            // Starts from the button's current icon so that the modes add up; a new icon would
            // lose the pictures of the earlier strips.
            QIcon icon = buttons_[i]->icon();
            icon.addPixmap(images[i], list.mode);
            buttons_[i]->setIcon(icon);
        }
        setIconSize(images.front().size());
    }
    return true;
}

CLevelToolBar::CLevelToolBar(QWidget* parent) : CImageToolBar(parent) {}

bool CLevelToolBar::AddLevelSelector(int id, int width, int listHeight) {
    // The selector stands where the first button would be; it keeps that place in the
    // button positions so that image i still goes to button i.
    selector_ = new QComboBox(this);
    selector_->setObjectName(QString::number(id));
    selector_->setEditable(false);
    selector_->setFixedWidth(width);
    // Counts 16 pixels for a row: a height of 100 shows 6 entries, and a height below 16 still
    // shows one.
    selector_->setMaxVisibleItems(std::max(1, listHeight / 16));
    selector_->setToolTip("select a prize to set");
    // value(0) is null on an empty bar, and insertWidget then appends. Otherwise the selector goes
    // before the first action, even if that is a separator.
    QAction* place = insertWidget(actions().value(0), selector_);
    place->setData(id);
    // Moves every button one position up: the one at 0 is now at 1 and takes the second tile.
    buttons_.insert(0, nullptr);
    return selector_ != nullptr;
}

}  // namespace tavo::design
