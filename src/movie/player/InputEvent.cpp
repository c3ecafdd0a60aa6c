/*
 * Turns recorded input, a JSON list, into one list of events per frame. parseInputScript walks the
 * list in order and hands each element that is not a Wait to eventOf, which looks up the type and
 * fills the fields, with keyCodeOf translating the key. A single element of unknown type rejects
 * the whole script, so a caller gets a complete recording or nothing.
 */
#include "movie/player/InputEvent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

namespace tavo::movie {

namespace {

int keyCodeOf(const QJsonValue& key) {
    if (key.isObject()) {
        // {"Char": "a"} and {"Numpad": "1"}: letters report their capital's code
        QJsonObject o = key.toObject();
        QString c = o.value("Char").toString(o.value("Numpad").toString());
        if (c.isEmpty()) {
            return 0;
        }
        int code = c.at(0).toUpper().unicode();
        // Numpad digits have codes of their own: {"Numpad": "1"} gives 96 + 1 = 97, while {"Char":
        // "1"} gives 49. A numpad key that is no digit falls back to its character's code.
        return o.contains("Numpad") && c.at(0).isDigit() ? 96 + c.at(0).digitValue() : code;
    }
    static const std::map<QString, int> named = {
        {"Backspace", 8},   {"Tab", 9},          {"Enter", 13},        {"LeftShift", 16},
        {"RightShift", 16}, {"LeftControl", 17}, {"RightControl", 17}, {"LeftAlt", 18},
        {"Escape", 27},     {"Space", 32},       {"PageUp", 33},       {"PageDown", 34},
        {"End", 35},        {"Home", 36},        {"Left", 37},         {"Up", 38},
        {"Right", 39},      {"Down", 40},        {"Insert", 45},       {"Delete", 46},
    };
    auto it = named.find(key.toString());
    return it == named.end() ? 0 : it->second;
}

std::optional<InputEvent> eventOf(const QJsonObject& o) {
    static const std::map<QString, InputEvent::Type> types = {
        {"MouseMove", InputEvent::Type::MouseMove},
        {"MouseDown", InputEvent::Type::MouseDown},
        {"MouseUp", InputEvent::Type::MouseUp},
        {"MouseWheel", InputEvent::Type::MouseWheel},
        {"KeyDown", InputEvent::Type::KeyDown},
        {"KeyUp", InputEvent::Type::KeyUp},
        {"TextInput", InputEvent::Type::TextInput},
        {"TextControl", InputEvent::Type::TextControl},
        {"SetClipboardText", InputEvent::Type::SetClipboardText},
    };
    auto it = types.find(o.value("type").toString());
    if (it == types.end()) {
        return std::nullopt;
    }
    InputEvent e;
    e.type = it->second;
    QJsonArray pos = o.value("pos").toArray();
    e.x = pos.size() == 2 ? pos[0].toDouble() : 0;
    e.y = pos.size() == 2 ? pos[1].toDouble() : 0;
    e.wheelLines = o.value("lines").toDouble();
    e.keyCode = keyCodeOf(o.value("key"));
    // The first of these that holds a string wins: codepoint, then code, then text.
    QString text =
        o.value("codepoint").toString(o.value("code").toString(o.value("text").toString()));
    e.text = text.toStdString();
    return e;
}

}  // namespace

std::optional<std::vector<std::vector<InputEvent>>> parseInputScript(const std::string& json) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        return std::nullopt;
    }
    std::vector<std::vector<InputEvent>> frames(1);
    for (const QJsonValue& v : doc.array()) {
        // An element that is not an object becomes an empty one here, has no type, and so fails
        // the script below.
        QJsonObject o = v.toObject();
        if (o.value("type").toString() == "Wait") {
            frames.emplace_back();
        } else if (auto e = eventOf(o)) {
            frames.back().push_back(*e);
        } else {
            return std::nullopt;
        }
    }
    // A script ending in Wait gets no extra frame: [down, Wait] gives one frame, [down, Wait, up]
    // two. Waits in a row still leave empty frames between them, which keeps the timing.
    if (frames.back().empty()) {
        frames.pop_back();
    }
    return frames;
}

}  // namespace tavo::movie
