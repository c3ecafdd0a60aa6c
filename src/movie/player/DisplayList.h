#pragma once
// What a player shows at one moment, flattened into drawing order: the renderer's only
// input. It holds the parsed movie alive, so it can be drawn on any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

// How a text field's box is drawn; scripts may change each part.
struct TextBox {
    bool border = false, background = false;
    swf::Rgba borderColor{0, 0, 0, 255}, backgroundColor{255, 255, 255, 255};
    std::optional<swf::Rgba> textColor;  // empty: the colour the field was defined with
    bool operator==(const TextBox&) const = default;
};

struct DisplayItem {
    enum class Kind : uint8_t {
        Draw,       // a shape, morph, static text, edit text or bitmap character
        MaskBegin,  // the items up to MaskApply are the mask's geometry
        MaskApply,  // clip everything up to the matching MaskEnd to that geometry
        MaskEnd,
        GroupBegin,  // the items up to GroupEnd are drawn apart, filtered, then blended
        GroupEnd,
    };
    Kind kind = Kind::Draw;
    const swf::Character* character = nullptr;
    swf::Matrix matrix;  // to stage twips
    swf::ColorTransform colorTransform;
    uint16_t ratio = 0;
    std::string text;  // edit text content
    TextBox box;       // edit text box
    // GroupBegin: how the group is composited
    swf::BlendMode blend = swf::BlendMode::Normal;
    std::vector<swf::Filter> filters;
    // a shape drawn by script: keeps its character alive; the revision tells drawings apart
    std::shared_ptr<const swf::Character> owned;
    uint64_t revision = 0;
};

struct DisplayList {
    std::shared_ptr<const swf::Movie> movie;
    swf::Rgba background;
    std::vector<DisplayItem> items;
    // Equal lists give equal hashes: the key of the shared frame cache.
    uint64_t hash() const;
};

}  // namespace tavo::movie
