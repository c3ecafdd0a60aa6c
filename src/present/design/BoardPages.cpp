/*
 * Builds four settings pages over one lottery notification record, each pairing plain widgets with
 * a Start that fills them and a Save that copies them back. The small helpers above the classes
 * turn radio groups into indexes and toolkit fonts into LOGFONT records. Most edits live only in
 * the widgets until Save, but colours, fonts and the reset of the shape geometry go straight into
 * the working record that two of the pages hold by reference. Start has to run before Save means
 * anything, since the constructors leave the fields without the record's values. The pages that
 * read numbers parse all of them before writing, so a refused value leaves the target record
 * unchanged.
 */
#include "present/design/BoardPages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "present/FontConvert.h"
#include "present/design/Choosers.h"
#include "present/design/DesignScreen.h"
#include "present/design/DialogParts.h"

namespace tavo::design {
namespace {

// A child widget does not paint its own background unless auto-fill is on, so the palette change
// alone would not show.
void whitePage(QWidget* page) {
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
}

// Callers pass the record's present value as the fallback, so a group with nothing checked leaves
// that value as it was.
int checkedIndex(QRadioButton* const (&radios)[3], int fallback) {
    for (int i = 0; i < 3; ++i) {
        if (radios[i]->isChecked()) {
            return i;
        }
    }
    return fallback;
}

// The clamp keeps an odd stored value from indexing past the array: 7 checks the third button, and
// the next Save then stores 2. Checking one button unchecks its siblings, because radio buttons
// under one parent are exclusive.
void check(QRadioButton* const (&radios)[3], int index) {
    radios[std::clamp(index, 0, 2)]->setChecked(true);
}

// Keeps the record's other LOGFONT fields (character set, precision) and takes what the
// font chooser decides.
LOGFONT logFontFrom(const QFont& f, const LOGFONT& old) {
    LOGFONT lf = old;
    // pixelSize() is -1 for a font sized in points, so the size is then converted at 96 dots per
    // inch and truncated: 12 pt gives 16, 10 pt gives 13.
    const int px = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(f.pointSizeF() * 96 / 72);
    // A negative lfHeight means character height rather than cell height. Zero would ask for a
    // default size, hence the minimum of 1.
    lf.lfHeight = -std::max(1, px);
    // Zero lets the width follow from the height; keeping the old width would distort a newly
    // chosen face.
    lf.lfWidth = 0;
    // Both sides use the same weight scale, where 400 is normal and 700 is bold, so no conversion
    // is needed.
    lf.lfWeight = f.weight();
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    lf.setFaceName(toBytes(f.family()));
    return lf;
}

// Font and colour change together or, when the chooser returns nothing, not at all. The old font
// is both the chooser's starting point and the source of the fields that the chooser does not
// decide.
void chooseFont(QWidget* parent, LOGFONT& font, COLORREF& colour) {
    const auto chosen = choosers().font(parent, FontFromLogFont(font), toQColor(colour));
    if (chosen) {
        font = logFontFrom(chosen->first, font);
        colour = toColorRef(chosen->second);
    }
}

}  // namespace

// ---- 131 How to show

CBoardShowPage::CBoardShowPage(QWidget* parent) : QWidget(parent) {
    whitePage(this);
    auto* box = new QVBoxLayout(this);
    group_ = withId(new QGroupBox("Show the bulletin board", this), 1120);
    auto* g = new QVBoxLayout(group_);
    const char* texts[3] = {"when all winning numbers on the screen are stopped.",
                            "when all winning numbers of the current prize level are pulled out.",
                            "always."};
    const int ids[3] = {1100, 1032, 1033};
    // The loop index is the number stored as showMode, so reordering the texts would change the
    // meaning of saved records.
    for (int i = 0; i < 3; ++i) {
        modes_[i] = withId(new QRadioButton(texts[i], group_), ids[i]);
        g->addWidget(modes_[i]);
        // All three buttons are connected, because leaving the third mode must disable the check
        // box just as entering it enables it.
        connect(modes_[i], &QRadioButton::clicked, this, &CBoardShowPage::UpdateShowAll);
    }
    showAll_ = withId(
        new QCheckBox("Show all winning numbers of the current prize level pulled out.", group_),
        1077);
    g->addWidget(showAll_);
    box->addWidget(group_);
    box->addStretch();
}

void CBoardShowPage::Start(const LotteryNotify& n) {
    check(modes_, n.showMode);
    showAll_->setChecked(n.showAll != 0);
    // setChecked() does not emit clicked, so the enabling has to be refreshed by hand here.
    UpdateShowAll();
}

// The check box is usable only with the board enabled and the third mode chosen. Disabling it
// keeps its tick, and Save stores that tick regardless of the mode.
void CBoardShowPage::UpdateShowAll() {
    showAll_->setEnabled(boardEnabled_ && modes_[2]->isChecked());
}

void CBoardShowPage::SetBoardEnabled(bool on) {
    // The flag must be set before UpdateShowAll() runs, which reads it to decide about the check
    // box.
    boardEnabled_ = on;
    group_->setEnabled(on);
    for (QRadioButton* r : modes_) {
        r->setEnabled(on);
    }
    UpdateShowAll();
}

// Nothing here is parsed, so this Save cannot fail; the result only matches the form of the other
// pages.
bool CBoardShowPage::Save(LotteryNotify& n) const {
    n.showMode = checkedIndex(modes_, n.showMode);
    n.showAll = showAll_->isChecked() ? 1 : 0;
    return true;
}

// ---- 128 Shape

CBoardShapePage::CBoardShapePage(LotteryNotify& working, std::string programDir, QWidget* parent)
    : QWidget(parent), working_(working), programDir_(std::move(programDir)) {
    // The page keeps a reference to the working record, not a copy, so the record must outlive the
    // page.
    whitePage(this);
    auto* grid = new QGridLayout(this);
    shape_ = textEdit(1050, {}, this);
    auto* browseShape = withId(new QPushButton("Browse...", this), 1058);
    picture_ = textEdit(1063, {}, this);
    auto* browsePicture = withId(new QPushButton("Browse...", this), 1030);
    grid->addWidget(new QLabel("The shape picture:", this), 0, 0, 1, 2);
    grid->addWidget(shape_, 1, 0);
    grid->addWidget(browseShape, 1, 1);
    grid->addWidget(new QLabel("Picture file:", this), 2, 0, 1, 2);
    grid->addWidget(picture_, 3, 0);
    grid->addWidget(browsePicture, 3, 1);
    auto* modeRow = new QHBoxLayout;
    const char* names[3] = {"Tile", "Center", "Stretch"};
    const int ids[3] = {1102, 1033, 1035};
    // The index becomes displayMode, so the order of the names is fixed by the stored values.
    for (int i = 0; i < 3; ++i) {
        modes_[i] = withId(new QRadioButton(names[i], this), ids[i]);
        modeRow->addWidget(modes_[i]);
    }
    swatch_ = withId(new ColorSwatch(this), 1037);
    modeRow->addWidget(new QLabel("Color:", this));
    modeRow->addWidget(swatch_);
    modeRow->addStretch();
    grid->addLayout(modeRow, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    connect(browseShape, &QPushButton::clicked, this, &CBoardShapePage::BrowseShape);
    connect(browsePicture, &QPushButton::clicked, this, &CBoardShapePage::BrowsePicture);
    connect(swatch_, &ColorSwatch::clicked, this, &CBoardShapePage::ChooseColor);
}

void CBoardShapePage::Start() {
    shape_->setText(shownFileName(programDir_, working_.shapeFile));
    picture_->setText(shownFileName(programDir_, working_.bgFile));
    check(modes_, working_.displayMode);
    swatch_->setColor(toQColor(working_.color));
}

// The colour is written to the working record at once; Save does not copy it. Choosing the same
// colour again changes nothing.
void CBoardShapePage::ChooseColor() {
    const auto chosen = choosers().color(this, toQColor(working_.color));
    if (chosen && toColorRef(*chosen) != working_.color) {
        working_.color = toColorRef(*chosen);
        swatch_->setColor(*chosen);
    }
}

void CBoardShapePage::BrowseShape() {
    // An empty result means no file was chosen. Picking the file already shown also returns early,
    // which preserves the existing outline and rectangles.
    const QString chosen = choosers().openFile(this, shape_->text(), kShapeFilter);
    if (chosen.isEmpty() || chosen == shape_->text()) {
        return;
    }
    shape_->setText(chosen);
    // A new shape: the next rebuild derives the outline and both rectangles from it.
    working_.shape = SerialPtArray{};
    working_.boardRect = RECT{};
    working_.numbersRect = RECT{};
}

// Only the text field changes here, as no geometry is reset for the background picture; the name
// reaches the record in Save.
void CBoardShapePage::BrowsePicture() {
    const QString chosen = choosers().openFile(this, picture_->text(), kPictureFilter);
    if (!chosen.isEmpty()) {
        picture_->setText(chosen);
    }
}

bool CBoardShapePage::Save(LotteryNotify& n) const {
    n.shapeFile = toBytes(shape_->text());
    n.bgFile = toBytes(picture_->text());
    n.displayMode = checkedIndex(modes_, n.displayMode);
    return true;
}

// ---- 129 How to show winning numbers

CBoardNumbersPage::CBoardNumbersPage(LotteryNotify& working, QWidget* parent)
    : QWidget(parent), working_(working) {
    whitePage(this);
    auto* grid = new QGridLayout(this);
    // Counts grid rows while the page is built; the last widget placed in a row advances it.
    int row = 0;
    showTitle_ = withId(new QCheckBox("Show title", this), 1087);
    title_ = textEdit(1081, {}, this);
    auto* titleFont = withId(new QPushButton("Font...", this), 1075);
    grid->addWidget(showTitle_, row, 0);
    grid->addWidget(title_, row, 1, 1, 2);
    grid->addWidget(titleFont, row++, 3);
    titleScroll_ = withId(new QCheckBox("Scroll with the numbers", this), 1089);
    grid->addWidget(titleScroll_, row++, 1, 1, 3);

    // The edit is taken as a reference to the member pointer, so the call itself sets perLine_,
    // lineSpace_ or scrollSpeed_.
    auto numberRow = [&](const char* before, QLineEdit*& edit, int id, const char* after) {
        edit = digitsEdit(id, 0, this);
        grid->addWidget(new QLabel(before, this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(after, this), row++, 2, 1, 2);
    };
    numberRow("Show", perLine_, 1104, "numbers per line.");
    numberRow("Line space:", lineSpace_, 1053, "Px");
    numberRow("The speed of scrolling:", scrollSpeed_, 1054, "Px/100ms");

    showInfo_ = withId(new QCheckBox("Show additional information.", this), 1106);
    grid->addWidget(showInfo_, row++, 0, 1, 4);
    infoLabels_[0] = withId(new QLabel("The width of the information:", this), 1109);
    infoWidth_ = digitsEdit(1052, 0, this);
    infoLabels_[1] = withId(new QLabel("percent of the whole line width.", this), 1110);
    grid->addWidget(infoLabels_[0], row, 0);
    grid->addWidget(infoWidth_, row, 1);
    grid->addWidget(infoLabels_[1], row++, 2, 1, 2);
    fillZero_ = withId(new QCheckBox("Fill the lack bit with ZERO.", this), 1113);
    grid->addWidget(fillZero_, row++, 0, 1, 4);

    // Each set of radio buttons gets its own group box as parent. With a shared parent, choosing a
    // number alignment would clear the information alignment.
    auto alignRow = [&](const char* label, QRadioButton*(&radios)[3], const int(&ids)[3]) {
        auto* group = new QGroupBox(label, this);
        auto* h = new QHBoxLayout(group);
        const char* names[3] = {"Left", "Center", "Right"};
        for (int i = 0; i < 3; ++i) {
            radios[i] = withId(new QRadioButton(names[i], group), ids[i]);
            h->addWidget(radios[i]);
        }
        return group;
    };
    // The first call leaves row alone and the second advances it, so the two boxes stand side by
    // side.
    grid->addWidget(alignRow("Number:", numberAlign_, {1088, 1032, 1033}), row, 0, 1, 2);
    grid->addWidget(alignRow("Information:", infoAlign_, {1037, 1038, 1039}), row++, 2, 1, 2);
    auto* numberFont = withId(new QPushButton("Font...", this), 1074);
    grid->addWidget(numberFont, row++, 3);
    // By now row is one past the last used row, so this empty row takes up the spare height.
    grid->setRowStretch(row, 1);

    connect(showTitle_, &QCheckBox::clicked, this, &CBoardNumbersPage::UpdateEnabling);
    connect(showInfo_, &QCheckBox::clicked, this, &CBoardNumbersPage::UpdateEnabling);
    connect(titleFont, &QPushButton::clicked, this, &CBoardNumbersPage::ChooseTitleFont);
    connect(numberFont, &QPushButton::clicked, this, &CBoardNumbersPage::ChooseNumberFont);
}

void CBoardNumbersPage::Start() {
    const LotteryNotify& n = working_;
    title_->setText(fromBytes(n.title));
    showTitle_->setChecked(n.showTitle != 0);
    titleScroll_->setChecked(n.titleScroll != 0);
    perLine_->setText(QString::number(n.perLine));
    lineSpace_->setText(QString::number(n.lineSpace));
    scrollSpeed_->setText(QString::number(n.scrollSpeed));
    showInfo_->setChecked(n.showInfo != 0);
    infoWidth_->setText(QString::number(n.infoWidth));
    fillZero_->setChecked(n.fillZero != 0);
    check(numberAlign_, n.numberAlign);
    check(infoAlign_, n.infoAlign);
    UpdateEnabling();
}

// Disabling affects input only: Save still reads the title and the information width, so a
// greyed-out width must still be a number from 0 to 100.
void CBoardNumbersPage::UpdateEnabling() {
    title_->setEnabled(showTitle_->isChecked());
    const bool info = showInfo_->isChecked();
    infoWidth_->setEnabled(info);
    infoLabels_[0]->setEnabled(info);
    infoLabels_[1]->setEnabled(info);
}

// The result lands in the working record immediately, and Save leaves fonts and their colours
// alone.
void CBoardNumbersPage::ChooseTitleFont() {
    chooseFont(this, working_.titleFont, working_.titleColor);
}

void CBoardNumbersPage::ChooseNumberFont() {
    chooseFont(this, working_.numberFont, working_.numberColor);
}

bool CBoardNumbersPage::Save(LotteryNotify& n) const {
    // Each field is read only if the one before it succeeded, so reading stops at the first bad
    // value. If the line space cannot be read, speed and infoWidth become empty unread, and
    // testing infoWidth alone covers all four.
    const auto perLine = readInt(perLine_);
    const auto lineSpace = perLine ? readInt(lineSpace_) : std::nullopt;
    const auto speed = lineSpace ? readInt(scrollSpeed_) : std::nullopt;
    const auto infoWidth = speed ? readInt(infoWidth_, 0, 100) : std::nullopt;
    if (!infoWidth) {
        return false;
    }
    n.title = toBytes(title_->text());
    n.showTitle = showTitle_->isChecked() ? 1 : 0;
    n.titleScroll = titleScroll_->isChecked() ? 1 : 0;
    n.perLine = *perLine;
    n.lineSpace = *lineSpace;
    n.scrollSpeed = *speed;
    n.showInfo = showInfo_->isChecked() ? 1 : 0;
    n.infoWidth = *infoWidth;
    n.fillZero = fillZero_->isChecked() ? 1 : 0;
    n.numberAlign = checkedIndex(numberAlign_, n.numberAlign);
    n.infoAlign = checkedIndex(infoAlign_, n.infoAlign);
    return true;
}

// ---- 130 Size and Position

CBoardPositionPage::CBoardPositionPage(QWidget* parent) : QWidget(parent) {
    whitePage(this);
    auto* box = new QVBoxLayout(this);
    auto group = [&](const char* title, QLineEdit*(&fields)[4], const int(&ids)[4],
                     QPushButton*& design, int designId) {
        auto* g = new QGroupBox(title, this);
        auto* grid = new QGridLayout(g);
        const char* labels[4] = {"x:", "y:", "width:", "height:"};
        for (int i = 0; i < 4; ++i) {
            fields[i] = digitsEdit(ids[i], 0, g);
            // Lays four fields out two to a row, label before edit: i = 3 (height) gives row 1,
            // label column 2, edit column 3.
            grid->addWidget(new QLabel(labels[i], g), i / 2, (i % 2) * 2);
            grid->addWidget(fields[i], i / 2, (i % 2) * 2 + 1);
        }
        design = withId(new QPushButton("Visual design", g), designId);
        grid->addWidget(design, 2, 3);
        box->addWidget(g);
    };
    group("The bulletin board", board_, {1051, 1059, 1064, 1069}, boardDesign_, 1088);
    group("The winning numbers", numbers_, {1072, 1075, 1078, 1082}, numbersDesign_, 1097);
    box->addStretch();
}

void CBoardPositionPage::Start(const LotteryNotify& n) {
    auto fill = [](QLineEdit*(&fields)[4], const RECT& r) {
        // The operator edits width and height, while the record holds right and bottom edges; Save
        // converts back.
        const int v[4] = {r.left, r.top, r.width(), r.height()};
        for (int i = 0; i < 4; ++i) {
            fields[i]->setText(QString::number(v[i]));
        }
    };
    fill(board_, n.boardRect);
    fill(numbers_, n.numbersRect);
}

bool CBoardPositionPage::Save(LotteryNotify& n) const {
    auto read = [](QLineEdit* const(&fields)[4], RECT& out) {
        int v[4];
        for (int i = 0; i < 4; ++i) {
            const auto x = readInt(fields[i], 0, kMaxScreenCoordinate);
            if (!x) {
                return false;
            }
            v[i] = *x;
        }
        // Turns sizes back into edges: x 100, y 50, width 300, height 200 give the rectangle 100,
        // 50, 400, 250.
        out = RECT{v[0], v[1], v[0] + v[2], v[1] + v[3]};
        return true;
    };
    // Both rectangles are read into locals first, so a bad value in the second group does not
    // leave the record with only the first one updated.
    RECT board, numbers;
    if (!read(board_, board) || !read(numbers_, numbers)) {
        return false;
    }
    n.boardRect = board;
    n.numbersRect = numbers;
    return true;
}

}  // namespace tavo::design
