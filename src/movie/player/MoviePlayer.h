#pragma once
// Plays one parsed movie: the root timeline, sprite timelines, the display list and the
// ActionScript that drives them. Knows nothing of pixels; displayList() says what to draw.
// One player belongs to one thread; the parsed movie it plays is shared and immutable.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "movie/player/Clip.h"
#include "movie/player/DisplayList.h"
#include "movie/player/InputEvent.h"
#include "movie/player/SoundCommand.h"
#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

class Avm1;
class Heap;

class MoviePlayer {
public:
    using TraceSink = std::function<void(const std::string&)>;

    // Builds the root and runs frame 0 (display tags, then actions).
    explicit MoviePlayer(std::shared_ptr<const swf::Movie> movie, TraceSink trace = {});
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const swf::Movie& movie() const { return *movie_; }
    const std::shared_ptr<const swf::Movie>& sharedMovie() const { return movie_; }

    // One frame at the movie's rate: every playing timeline moves on, scripts run.
    void tick();
    void play();
    void stop();
    // Root timeline to frame 0, stopped; clips placed there go on animating.
    void rewind();
    // Root timeline to frame n (0-based, clamped), stopped; runs that frame's actions.
    void gotoFrame(int n);

    int currentFrame() const;
    int frameCount() const;
    bool isPlaying() const;
    // True while some timeline would change on the next tick.
    bool isAnimating() const;

    // "_root._level0.NAME", "_level0.NAME", "/:NAME" or any ActionScript path.
    std::optional<std::string> getVariable(const std::string& path);

    // Recorded or forwarded input: mouse position and buttons, keys; listeners hear it.
    void handleInput(const InputEvent& e);
    struct InputState {
        double mouseX = 0, mouseY = 0;
        bool mouseDown = false;
        std::vector<int> keysDown;
        int lastKey = 0, lastAscii = 0;
    };
    const InputState& inputState() const { return input_; }
    // The mouse position in a clip's own coordinates, in pixels (_xmouse, _ymouse).
    std::pair<double, double> mouseIn(const Clip& clip) const;

    DisplayList displayList();

    // What the frames run since the last call asked of the sound output, in order. A player
    // nobody asks keeps only the first few.
    std::vector<SoundCommand> takeSoundCommands();
    // A script's Sound object: start, stop, stop everything, set the volume.
    void soundCommand(const SoundCommand& command);
    Clip& root() { return *root_; }

    // --- used by the interpreter ---
    void gotoFrame(Clip& clip, int frame, bool play);
    void nextFrame(Clip& clip);
    void prevFrame(Clip& clip);
    void trace(const std::string& line);
    Avm1& vm() { return *vm_; }
    Clip* createSprite(Clip& parent, uint16_t characterId, const std::string& name, int depth);
    void removeClip(Clip& clip);
    // duplicateMovieClip: a new instance of the source's symbol beside it, with its
    // transform, colour, effects, handlers and drawing.
    Clip* duplicateClip(Clip& source, const std::string& name, int depth);
    // swapDepths: the clip moves to the depth, whatever was there takes the clip's old one.
    void swapDepths(Clip& clip, int depth);
    // createTextField: an empty text field of the given box (twips) at the depth.
    Clip* createTextField(Clip& parent, const std::string& name, int depth, const swf::Rect& box);
    // attachBitmap: a clip showing the pixels, replacing whatever was at the depth.
    void attachBitmap(Clip& parent, std::shared_ptr<BitmapPixels> pixels, int depth);
    void runPendingActions();
    // A text field bound to a variable shows its value; an undefined variable takes the
    // field's initial text (when it has one).
    void bindTextField(Clip& field);
    void syncTextField(Clip& field);

private:
    std::unique_ptr<Clip> makeClip(uint16_t characterId);
    void place(Clip& parent, const swf::PlaceObject& tag);
    void runFrameTags(Clip& clip, int frame, bool withActions);
    void startNewChildren(Clip& clip);
    void startClip(Clip& clip);
    void runInitAction(const swf::InitAction& init);
    void queueClipEvent(Clip& clip, uint32_t event);
    void advance(Clip& clip);
    void rebuildTo(Clip& clip, int frame);
    void appendItems(Clip& clip, const swf::Matrix& m, const swf::ColorTransform& cx,
                     std::vector<DisplayItem>& out);
    bool animating(const Clip& clip) const;
    void appendOpaqueBackground(const Clip& clip, const swf::Matrix& m,
                                const swf::ColorTransform& cx, std::vector<DisplayItem>& out);
    void collectGarbage();

    std::shared_ptr<const swf::Movie> movie_;
    TraceSink trace_;
    std::unique_ptr<Heap> heap_;
    std::unique_ptr<Avm1> vm_;
    std::unique_ptr<Clip> root_;
    struct Pending {
        Object* target;
        swf::DoAction code;
        const char* method = nullptr;  // an event method to call instead of code
    };
    std::vector<Pending> pending_;
    std::vector<uint16_t> initDone_;
    int instanceCounter_ = 0;
    InputState input_;
    int runDepth_ = 0;
    std::vector<SoundCommand> sounds_;
    void queueSound(const Clip& clip, const swf::Frame& frame, const swf::StartSound* start);
};

}  // namespace tavo::movie
