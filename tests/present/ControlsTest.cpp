/*
 * Checks the small widgets and conversions that other windows build on by sending them events and
 * reading back pixels, masks and values. The button and the badge are judged by what they draw or
 * cover. The sound dialog is worked through its child controls, found by number, and its effects
 * are read from the LottrySound it edits and from its test player. A stub replaces the file
 * chooser, so no modal window blocks the run.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "SoundFixtures.h"
#include "TestSupport.h"
#include "present/CDesignBadge.h"
#include "present/CFlatButton.h"
#include "present/CSoundDlg.h"
#include "present/FontConvert.h"

namespace tavo {
namespace {

// Reads the middle of the third pixel row, which lies inside the frame and above the caption, so
// it gives the fill colour.
QColor CentreOf(QWidget& w) {
    const QImage img = w.grab().toImage();
    return img.pixelColor(img.width() / 2, 2);
}

TEST(FlatButton, ShowsHoverColoursWhileTheMouseRestsOnIt) {
    QWidget parent;
    CFlatButton button("Draw", &parent);
    button.setGeometry(0, 0, 80, 20);
    parent.show();
    EXPECT_EQ(CentreOf(button), QColor(204, 204, 204));
    // The events are sent by hand, so the result does not depend on where the real mouse pointer
    // is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(CentreOf(button), QColor(51, 102, 221));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsHover());
    EXPECT_EQ(CentreOf(button), QColor(204, 204, 204));
    // A level card's colours, applied with SetColors.
    button.normalFill = QColor(102, 153, 255);
    button.frameColor = QColor(0, 0, 255);
    // The colours are plain fields, so SetColors has to follow the assignments to apply them.
    button.SetColors();
    const QImage img = button.grab().toImage();
    EXPECT_EQ(img.pixelColor(3, 3), QColor(102, 153, 255));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_LE(QFontMetrics(button.font).height(), 14);  // a 14-pixel cell
}

TEST(FontConvert, PositiveHeightIsTheCellAndNegativeTheCharacterHeight) {
    LOGFONT lf;
    lf.setFaceName("DejaVu Sans");
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfHeight = 44;
    const QFont cell = FontFromLogFont(lf);
    // The cell height covers ascent and descent together. The pixel size has to be found to match
    // it, so a rounding difference of 1 is allowed; a negative height is taken over as the pixel
    // size directly.
    EXPECT_NEAR(QFontMetrics(cell).height(), 44, 1);
    EXPECT_TRUE(cell.bold());
    EXPECT_TRUE(cell.italic());
    lf.lfHeight = -30;
    EXPECT_EQ(FontFromLogFont(lf).pixelSize(), 30);
    // Three different parts are used because a COLORREF keeps red in its lowest byte: swapped red
    // and blue would pass with a grey.
    EXPECT_EQ(ColorFromRef(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(RefFromColor(QColor(1, 2, 3)), RGB(1, 2, 3));
}

TEST(DesignBadge, ShowsThePictureOnlyInsideItsEllipse) {
    QWidget screen;
    CDesignBadge badge(&screen);
    EXPECT_EQ(badge.size(), QSize(200, 67));
    EXPECT_FALSE(badge.isVisible());
    EXPECT_TRUE(badge.mask().contains(QPoint(100, 35)));
    // Each point is one pixel in from a corner of the 200 x 67 rectangle, which the ellipse does
    // not reach.
    for (QPoint corner : {QPoint(1, 1), QPoint(198, 1), QPoint(1, 65), QPoint(198, 65)}) {
        EXPECT_FALSE(badge.mask().contains(corner)) << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(CDesignBadge::Picture().size(), QSize(200, 67));
}

class SoundDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        wav_ = test::PathIn(dir_, "tone.wav");
        ASSERT_TRUE(media::WriteWav(wav_, media::Tone(440, 0.4, 0.5)));
    }

    // Finds a child whose object name is the control number in decimal. The check is an EXPECT
    // because a gtest ASSERT can't be used in a function that returns a value.
    template <class T>
    T* Control(CSoundDlg& dlg, int id) {
        T* w = dlg.findChild<T*>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }

    QTemporaryDir dir_;
    std::string wav_;
};

TEST_F(SoundDialogTest, ShowsFullNamesAndWritesTheEditsOnOk) {
    LottrySound copy;  // defaults: names without a directory
    CSoundDlg dlg(copy, "/prog");
    EXPECT_EQ(dlg.windowTitle(), "Sound");
    EXPECT_EQ(Control<QLineEdit>(dlg, 1053)->text(), "/prog/defBKSound.wav");
    EXPECT_EQ(Control<QLineEdit>(dlg, 1060)->text(), "/prog/defStopSound.wav");
    EXPECT_EQ(Control<QLineEdit>(dlg, 1065)->text(), "/prog/defBBSound.wav");
    EXPECT_TRUE(Control<QCheckBox>(dlg, 1121)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dlg, 1042)->isChecked());

    QString filterSeen;
    // The stub stands in for the user's choice and keeps the filter it was given; filterSeen is
    // captured by reference and has to outlive the clicks.
    dlg.SetFileChooser([&](QWidget*, const QString& filter) {
        filterSeen = filter;
        return QString::fromStdString(wav_);
    });
    QTest::mouseClick(Control<QPushButton>(dlg, 1108), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(dlg, 1065)->text().toStdString(), wav_);
    EXPECT_TRUE(filterSeen.startsWith("All support types (*.mp3 *.wav *.mid)"));
    QTest::mouseClick(Control<QCheckBox>(dlg, 1047), Qt::LeftButton);
    // A loop box click saves every group at once.
    EXPECT_EQ(copy.boardLoop, 1);
    EXPECT_EQ(copy.boardSound, wav_);
    // The roll group was not touched, yet its default name is now stored with the directory, since
    // the save takes the text shown in each edit.
    EXPECT_EQ(copy.rollSound, "/prog/defBKSound.wav");
    Control<QLineEdit>(dlg, 1053)->setText("roll.mp3");
    // Accepting saves the edits again but adds no directory to a name typed by hand.
    dlg.accept();
    EXPECT_EQ(copy.rollSound, "roll.mp3");  // as typed
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(SoundDialogTest, TestPlaysTheGroupsFileAndTheLoopBoxControlsLooping) {
    LottrySound copy;
    copy.stopSound = wav_;
    CSoundDlg dlg(copy, dir_.path().toStdString());
    // The file name already has its full path, so the dialog's directory is not put in front of
    // it, and Source equals wav_.
    QTest::mouseClick(Control<QPushButton>(dlg, 1098), Qt::LeftButton);
    const SoundPlayer& player = dlg.TestPlayer();
    EXPECT_EQ(player.Source(), wav_);
    EXPECT_TRUE(player.IsActive());
    EXPECT_FALSE(player.Loop());
    QTest::mouseClick(Control<QCheckBox>(dlg, 1042), Qt::LeftButton);
    // The box may reach the player only after the event loop has run, so the change is awaited for
    // up to a second.
    EXPECT_TRUE(test::WaitFor([&] { return player.Loop(); }, 1000));
    QTest::mouseClick(Control<QCheckBox>(dlg, 1042), Qt::LeftButton);
    EXPECT_TRUE(test::WaitFor([&] { return !player.Loop(); }, 1000));
    // Stop, beside Test, ends the test sound and keeps the dialog open
    QTest::mouseClick(Control<QPushButton>(dlg, CSoundDlg::kStop.stop()), Qt::LeftButton);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsActive());
    // Closing the dialog also releases the file, which Stop alone is not checked for.
    dlg.reject();
    EXPECT_FALSE(player.IsOpened());
}

}  // namespace
}  // namespace tavo
