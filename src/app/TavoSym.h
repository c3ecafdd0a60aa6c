#pragma once
// A window that hosts one movie: a rolling symbol, or the banner. The player inside is a
// disabled child covering the window, so neither takes any input.

#include <QString>
#include <QWidget>

namespace tavo {

namespace movie {
class CShockwaveFlash;
}

class TavoSym : public QWidget {
    Q_OBJECT
public:
    explicit TavoSym(QWidget* parent);
    ~TavoSym() override;

    // The load sequence of every movie: own background colour, the file, exact fit.
    void Load(const QString& file);
    void ShowFrame(int frame);
    void Rewind();
    void StopMovie();
    void Play();

    movie::CShockwaveFlash* player() const { return player_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    movie::CShockwaveFlash* player_;
};

}  // namespace tavo
