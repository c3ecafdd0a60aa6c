#pragma once
// The draw screen's mouse rules, free of widgets: what a click on the input layer does given
// the options, the open dialogs and the on-screen button strip. The caller hands design-mode
// placing to the frame manager before asking.

namespace tavo {

class MouseControl {
public:
    enum class Event { RightPress, LeftDoubleClick, LeftRelease, Other };
    enum class Action { None, ContextMenu, Draw, Restart };

    struct Settings {
        bool mouseControl = true;
        int mouseMode = 2;  // 0 draw only, 1 restart only, 2 both
    };

    // The five on-screen buttons stand along the bottom edge, right to left, 80 x 20 each;
    // their strip swallows clicks whether the buttons are shown or not.
    static constexpr int kStripWidth = 400;
    static constexpr int kStripHeight = 20;
    static bool inButtonStrip(int x, int y, int screenWidth, int screenHeight);

    void setScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    Action decide(Event event, int x, int y, const Settings& settings, bool dialogOpen);
    // After a double-click's Restart: when it rolled, the release that ends the double-click
    // must not draw.
    void restarted(bool rolled);
    bool suppressNextClick() const { return suppressNextClick_; }

private:
    int width_ = 0;
    int height_ = 0;
    bool suppressNextClick_ = false;
};

}  // namespace tavo
