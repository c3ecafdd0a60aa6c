#pragma once
// The movie control that stands in for the Flash control: a widget that shows one SWF movie
// and offers the eight operations the program uses. Visible instances are disabled children
// that take no input; a hidden instance answers queries (GetVariable) and renders nothing.

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

namespace tavo::movie {

class MoviePlayer;

class CShockwaveFlash : public QWidget {
    Q_OBJECT
public:
    explicit CShockwaveFlash(QWidget* parent = nullptr);
    ~CShockwaveFlash() override;

    // set Movie: parses the file (shared per file) and runs frame 0 before returning.
    // A missing or unreadable file leaves the control empty; GetVariable then fails.
    void setMovie(const QString& path);
    QString movie() const;
    // "" means the movie's own background colour; otherwise "#RRGGBB".
    void setBGColor(const QString& colour);
    // 0 show all, 1 no border, 2 exact fit, 3 no scale.
    void setScaleMode(int mode);

    void Play();
    void StopPlay();
    void Rewind();
    void GotoFrame(int frame);  // 0-based; the root timeline stays on that frame
    // "_root._level0.NAME", "_level0.NAME" or "/:NAME"; nullopt when undefined or no movie.
    std::optional<QString> GetVariable(const QString& name) const;

    bool isLoaded() const;
    int frameCount() const;
    int currentFrame() const;

    MoviePlayer* player() const;
    // The current frame as painted, at the given pixel size (shared, cached).
    QImage frameImage(QSize size) const;
    // True while the shared ticker advances this control (visible and moving).
    bool isTicking() const;
    // Blocks until every frame asked for so far has been rendered (tests and tools).
    static void waitForRenders();
    // One frame on, as the ticker does it.
    void advance();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTicking();
    // Asks for the current frame's picture: from the shared cache at once, or rendered on a
    // worker thread and painted when it arrives.
    void refresh();
    QSize pixelSize() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavo::movie
