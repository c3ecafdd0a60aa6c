#pragma once
// Mouse and key input handed to a player from outside: recorded input replayed by the tool
// and the tests. Positions are stage pixels.

#include <optional>
#include <string>
#include <vector>

namespace tavo::movie {

struct InputEvent {
    enum class Type {
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        KeyDown,
        KeyUp,
        TextInput,         // text: the typed character (UTF-8)
        TextControl,       // text: the editing command ("Paste", "SelectAll"...)
        SetClipboardText,  // text: the new clipboard content
    };
    Type type = Type::MouseMove;
    double x = 0, y = 0;
    double wheelLines = 0;
    int keyCode = 0;  // Flash key code (Key.getCode) of KeyDown/KeyUp
    std::string text;
};

// Recorded input as a list of frames: the events to deliver after each frame, in order. The
// JSON form is a list of events where {"type": "Wait"} ends one frame's events. Returns
// nothing when the text is not such a list.
std::optional<std::vector<std::vector<InputEvent>>> parseInputScript(const std::string& json);

}  // namespace tavo::movie
