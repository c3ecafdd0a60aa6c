#pragma once
// One display object on a timeline: the root, a sprite instance with its own timeline, or a
// placed shape, text, bitmap or button.

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "movie/player/DisplayList.h"
#include "movie/player/BitmapPixels.h"
#include "movie/player/Drawing.h"
#include "movie/player/Object.h"
#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

class Clip {
public:
    enum class Kind { Sprite, Shape, Morph, Text, EditText, Bitmap, Button, Video };

    Clip(Kind k, const swf::Character* c, uint16_t id)
        : kind(k), character(c), characterId(id), serial(nextSerial()) {}
    ~Clip() {
        if (object) {
            object->clip = nullptr;  // scripts may still hold the object
        }
    }
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    Kind kind;
    const swf::Character* character;  // nullptr for the root
    uint16_t characterId;
    uint64_t serial;  // creation order: new clips start in the order they were placed
    const swf::Timeline* timeline = nullptr;  // sprites and the root
    Clip* parent = nullptr;

    std::string name;
    int depth = 0;
    swf::Matrix matrix;
    swf::ColorTransform colorTransform;
    uint16_t ratio = 0;
    int clipDepth = 0;
    bool visible = true;
    swf::BlendMode blendMode = swf::BlendMode::Normal;
    std::vector<swf::Filter> filters;
    bool cacheAsBitmap = false;
    std::optional<swf::Rgba> opaqueBackground;  // a solid box behind the clip's content
    std::unique_ptr<Drawing> drawing;  // what scripts drew, under the children
    std::shared_ptr<BitmapPixels> pixels;  // a BitmapData attached by script
    // a character made by script (createTextField), kept alive with every frame showing it
    std::shared_ptr<const swf::Character> ownCharacter;
    bool scripted = false;             // created by script: timeline rebuilds leave it alone

    int frame = 0;  // 0-based
    bool playing = true;
    bool started = false;  // its first frame has run

    std::map<int, std::unique_ptr<Clip>> children;  // by depth
    Object* object = nullptr;                       // sprites, the root, buttons, edit texts
    std::string text;                               // edit text content
    std::string variable;                           // edit text: the variable it shows
    TextBox box;                                    // edit text: border and background
    std::vector<swf::ClipAction> clipActions;       // onClipEvent handlers

    int frameCount() const { return timeline ? int(timeline->frames.size()) : 1; }
    bool isTimeline() const { return timeline != nullptr; }

private:
    static uint64_t nextSerial() {
        static std::atomic<uint64_t> counter{0};  // players on several threads create clips
        return ++counter;
    }
};

}  // namespace tavo::movie
