#pragma once
// What the design-mode dialogs need from the draw screen: applying an edited level,
// starting the placing tools, the program directory and where closing messages go. The
// draw-screen side of design mode implements it.

#include <QColor>
#include <QString>
#include <string>

#include "model/WinTypes.h"

class QObject;

namespace tavo {
class GradeInfo;
}

namespace tavo::design {

class DesignScreen {
public:
    virtual ~DesignScreen() = default;

    // Redo the presentation where level differs from previous.
    virtual void applyLevel(GradeInfo& level, const GradeInfo& previous) = 0;
    virtual void startBannerPlacing() = 0;
    virtual void startBoardPlacing() = 0;
    virtual void startNumbersAreaPlacing() = 0;
    virtual void setDrawScreenEnabled(bool enabled) = 0;
    // Receiver of the dialogs' closing messages.
    virtual QObject* messageTarget() = 0;
    virtual std::string programDir() const = 0;
};

inline QString fromBytes(const std::string& s) {
    return QString::fromLocal8Bit(s);
}
inline std::string toBytes(const QString& s) {
    return s.toLocal8Bit().toStdString();
}
inline QColor toQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF toColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// A name without a directory separator is shown as program directory + "/" + name.
QString shownFileName(const std::string& programDir, const std::string& name);

}  // namespace tavo::design
