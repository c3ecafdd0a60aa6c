/*
 * Plays a movie as a tree of clips hanging from root_. Advancing or jumping applies the timeline's
 * control tags to that tree and appends scripts to pending_; runPendingActions then runs them
 * through vm_ in the order they were queued. The public tick, rewind and gotoFrame(int) do both
 * steps, while gotoFrame on a clip leaves the running of scripts to whoever drains the queue.
 * Sounds collect in sounds_ until takeSoundCommands fetches them. displayList flattens the tree
 * into drawing items without moving any timeline.
 */
#include "movie/player/MoviePlayer.h"

#include <algorithm>
#include <utility>

#include "movie/player/Avm1.h"
#include "movie/player/ClipGeometry.h"

namespace tavo::movie {

namespace {

// std::visit needs an answer for each alternative, so Font and Sound, which have no picture, get
// Shape as a filler. makeClip turns both away before it asks for a kind.
Clip::Kind kindOf(const swf::Character& c) {
    struct V {
        Clip::Kind operator()(const swf::Shape&) { return Clip::Kind::Shape; }
        Clip::Kind operator()(const swf::MorphShape&) { return Clip::Kind::Morph; }
        Clip::Kind operator()(const swf::Bitmap&) { return Clip::Kind::Bitmap; }
        Clip::Kind operator()(const swf::Font&) { return Clip::Kind::Shape; }
        Clip::Kind operator()(const swf::Text&) { return Clip::Kind::Text; }
        Clip::Kind operator()(const swf::EditText&) { return Clip::Kind::EditText; }
        Clip::Kind operator()(const swf::Sprite&) { return Clip::Kind::Sprite; }
        Clip::Kind operator()(const swf::Button&) { return Clip::Kind::Button; }
        Clip::Kind operator()(const swf::Video&) { return Clip::Kind::Video; }
        Clip::Kind operator()(const swf::Sound&) { return Clip::Kind::Shape; }
    };
    return std::visit(V{}, c);
}

// The pending entry that runs a registered class's constructor on a starting clip.
constexpr const char* kConstructor = "constructor";

// Sprites nest at most this deep; deeper placements are ignored (a sprite placing itself).
constexpr int kMaxNesting = 32;

// Counts the ancestors: 0 for the root, 1 for its children. place and createSprite refuse a parent
// that already has kMaxNesting of them, which ends the recursion of a sprite that contains itself.
int nesting(const Clip& c) {
    int n = 0;
    for (const Clip* p = c.parent; p; p = p->parent) {
        ++n;
    }
    return n;
}

}  // namespace

// Runs frame 0 and its scripts before returning, so the first tick already moves a playing movie
// on to frame 1, and trace lines can arrive during construction.
MoviePlayer::MoviePlayer(std::shared_ptr<const swf::Movie> movie, TraceSink trace)
    : movie_(std::move(movie)), trace_(std::move(trace)), heap_(std::make_unique<Heap>()) {
    vm_ = std::make_unique<Avm1>(*this, *heap_, movie_->version);
    root_ = std::make_unique<Clip>(Clip::Kind::Sprite, nullptr, 0);
    root_->timeline = &movie_->root;
    root_->name = "";
    // The object must exist before startClip: runFrameTags queues a frame's scripts only for a
    // clip that has one.
    root_->object = vm_->makeClipObject(*root_);
    startClip(*root_);
    runPendingActions();
}

MoviePlayer::~MoviePlayer() {
    root_.reset();  // clips first: they clear their objects' back pointers
}

// Builds a clip that is not yet in the tree; the caller sets parent, depth and name. Returns null
// for an unknown id and for fonts and sounds, which cannot be placed.
std::unique_ptr<Clip> MoviePlayer::makeClip(uint16_t characterId) {
    const swf::Character* c = movie_->character(characterId);
    if (!c || std::holds_alternative<swf::Font>(*c) || std::holds_alternative<swf::Sound>(*c)) {
        return nullptr;
    }
    auto clip = std::make_unique<Clip>(kindOf(*c), c, characterId);
    if (auto* sprite = std::get_if<swf::Sprite>(c)) {
        clip->timeline = &sprite->timeline;
    }
    // Only these kinds can be the target of scripts. For the others object stays null, and the
    // code that queues scripts or collects garbage roots tests for that.
    if (clip->kind == Clip::Kind::Sprite || clip->kind == Clip::Kind::Button ||
        clip->kind == Clip::Kind::EditText || clip->kind == Clip::Kind::Video) {
        clip->object = vm_->makeClipObject(*clip);
    }
    if (auto* et = std::get_if<swf::EditText>(c)) {
        clip->text = et->initialText;
        clip->variable = et->variableName;
        clip->box.border = clip->box.background = et->border;  // the file's flag means both
    }
    return clip;
}

// Creates a clip or changes the one standing at the tag's depth. A move tag that finds the depth
// empty is treated as a creation, and does nothing if it names no character. A creation at an
// occupied depth destroys the old clip when the map entry is overwritten. New sprites are not
// started here; that is left to startNewChildren, once the frame's tags are through.
void MoviePlayer::place(Clip& parent, const swf::PlaceObject& tag) {
    auto existing = parent.children.find(tag.depth);
    Clip* target = nullptr;
    if (!tag.move || existing == parent.children.end()) {
        if (!tag.characterId || nesting(parent) >= kMaxNesting) {
            return;
        }
        std::unique_ptr<Clip> clip = makeClip(*tag.characterId);
        if (!clip) {
            return;
        }
        clip->parent = &parent;
        clip->depth = tag.depth;
        if (tag.name) {
            clip->name = *tag.name;
        } else if (clip->object && clip->kind != Clip::Kind::Video) {
            clip->name = "instance" + std::to_string(++instanceCounter_);
        }
        clip->clipActions = tag.clipActions;
        target = clip.get();
        parent.children[tag.depth] = std::move(clip);
        // The variable is looked up relative to the parent, so binding has to wait until the
        // parent is set.
        if (target->kind == Clip::Kind::EditText) {
            bindTextField(*target);
        }
    } else {
        target = existing->second.get();
        if (tag.characterId && *tag.characterId != target->characterId) {
            // replace the character, keep the instance's place
            const swf::Character* c = movie_->character(*tag.characterId);
            // A sprite brings a timeline, children and an object, which swapping the character
            // pointer would not set up. With a sprite on either side the swap is therefore
            // ignored, but the rest of the tag still applies.
            if (c && !std::holds_alternative<swf::Sprite>(*c) &&
                target->kind != Clip::Kind::Sprite && !std::holds_alternative<swf::Font>(*c)) {
                target->character = c;
                target->characterId = *tag.characterId;
                target->kind = kindOf(*c);
            }
        }
        if (tag.name) {
            target->name = *tag.name;
        }
    }
    // A tag carries just the properties it sets. One that is absent leaves a moved clip's value as
    // it was, and a new clip's at its default.
    if (tag.matrix) {
        target->matrix = *tag.matrix;
    }
    if (tag.colorTransform) {
        target->colorTransform = *tag.colorTransform;
    }
    if (tag.ratio) {
        target->ratio = *tag.ratio;
    }
    if (tag.clipDepth) {
        target->clipDepth = *tag.clipDepth;
    }
    if (tag.blendMode) {
        target->blendMode = *tag.blendMode;
    }
    if (tag.filters) {
        target->filters = *tag.filters;
    }
    if (tag.opaqueBackground) {
        target->opaqueBackground = tag.opaqueBackground;
    }
    if (tag.cacheAsBitmap) {
        target->cacheAsBitmap = *tag.cacheAsBitmap;
    }
    if (tag.visible) {
        target->visible = *tag.visible;
    }
}

// Decides which side wins when a field meets its variable: a defined variable supplies the text,
// otherwise the field's initial text is stored in the variable. An empty initial text is not
// stored, so the variable stays undefined for scripts that test for it.
void MoviePlayer::bindTextField(Clip& field) {
    if (field.variable.empty() || !field.parent) {
        return;
    }
    const auto& initial = std::get<swf::EditText>(*field.character).initialText;
    Value v = vm_->getVariable(field.variable, *field.parent);
    if (v.isUndefined()) {
        field.text = initial;
        if (!initial.empty()) {
            vm_->setVariable(field.variable, *field.parent, Value(initial));
        }
    } else {
        field.text = vm_->toString(v);
    }
}

// Brings a bound field's text up to date; appendItems calls it just before it copies the text for
// drawing. An undefined variable leaves the last text standing.
void MoviePlayer::syncTextField(Clip& field) {
    if (field.variable.empty() || !field.parent) {
        return;
    }
    // Flash watches variables of movie clips only; one on a plain object is read at binding.
    size_t split = field.variable.find_last_of(".:");
    Value v;
    if (split == std::string::npos) {
        v = vm_->getVariable(field.variable, *field.parent);
    } else {
        // The path is cut at its last dot or colon: "_root.hud.score" looks up the owner
        // "_root.hud" and then reads its member "score".
        Value owner = vm_->getVariable(field.variable.substr(0, split), *field.parent);
        if (!owner.isObject() || !owner.o->clip) {
            return;
        }
        v = vm_->getMember(owner, field.variable.substr(split + 1));
    }
    if (!v.isUndefined()) {
        field.text = vm_->toString(v);
    }
}

// Applies one frame's tags in file order. withActions is false for the frames a forward goto
// passes over: they still place and remove clips and run init actions, but queue neither scripts
// nor sounds.
void MoviePlayer::runFrameTags(Clip& clip, int frame, bool withActions) {
    if (!clip.timeline || frame < 0 || frame >= clip.frameCount()) {
        return;
    }
    for (const swf::ControlTag& tag : clip.timeline->frames[size_t(frame)].tags) {
        if (auto* p = std::get_if<swf::PlaceObject>(&tag)) {
            place(clip, *p);
        } else if (auto* r = std::get_if<swf::RemoveObject>(&tag)) {
            clip.children.erase(r->depth);
        } else if (auto* a = std::get_if<swf::DoAction>(&tag); a && withActions && clip.object) {
            // Queued with the object and not the clip, because the clip may be removed before the
            // queue is drained; the object's clip pointer then tells.
            pending_.push_back({clip.object, *a});
        } else if (auto* init = std::get_if<swf::InitAction>(&tag)) {
            runInitAction(*init);
        } else if (auto* s = std::get_if<swf::StartSound>(&tag); s && withActions) {
            queueSound(clip, clip.timeline->frames[size_t(frame)], s);
        }
    }
    if (withActions) {
        queueSound(clip, clip.timeline->frames[size_t(frame)], nullptr);
    }
}

// Hands over the queued commands and leaves the queue empty. It has to be called regularly, since
// once the queue is full new commands are dropped, not old ones.
std::vector<SoundCommand> MoviePlayer::takeSoundCommands() {
    return std::exchange(sounds_, {});
}

void MoviePlayer::soundCommand(const SoundCommand& command) {
    constexpr size_t kMaxQueued = 256;  // as for frames: nobody taking them, few kept
    if (sounds_.size() < kMaxQueued) {
        sounds_.push_back(command);
    }
}

// An event sound the frame starts or stops, or (start empty) the frame's stream block.
void MoviePlayer::queueSound(const Clip& clip, const swf::Frame& frame,
                             const swf::StartSound* start) {
    // a listener that stopped taking commands must not make them pile up
    constexpr size_t kMaxQueued = 256;
    if (sounds_.size() >= kMaxQueued) {
        return;
    }
    SoundCommand c;
    if (start) {
        const swf::Character* ch = movie_->character(start->soundId);
        // An id that is unknown or belongs to something other than a sound leaves this null, and
        // the tag is skipped.
        c.sound = ch ? std::get_if<swf::Sound>(ch) : nullptr;
        if (!c.sound) {
            return;
        }
        c.kind = start->stop ? SoundCommand::Kind::Stop : SoundCommand::Kind::Start;
        c.soundId = start->soundId;
        c.loops = start->loops;
        c.noMultiple = start->noMultiple;
    } else {
        if (!clip.timeline->stream || !frame.streamBlock) {
            return;
        }
        c.kind = SoundCommand::Kind::StreamBlock;
        // The clip's address, kept as a plain number, tells the streams of two instances of the
        // same sprite apart.
        c.stream = reinterpret_cast<uintptr_t>(&clip);
        c.format = &*clip.timeline->stream;
        c.block = frame.streamBlock;
    }
    sounds_.push_back(std::move(c));
}

void MoviePlayer::runInitAction(const swf::InitAction& init) {
    // Once per sprite, at once: the classes it sets up exist before the frame's own scripts.
    if (std::find(initDone_.begin(), initDone_.end(), init.sprite) != initDone_.end()) {
        return;
    }
    // Marked before the run, so that a script which leads back to the same tag finds it done and
    // does not recurse.
    initDone_.push_back(init.sprite);
    vm_->run(init.action, root_->object);
}

// Fixes the order in which a new clip's scripts are queued: class constructor, first frame, load
// handlers, then the same for its children. started is set first so that startNewChildren does not
// pick the clip again.
void MoviePlayer::startClip(Clip& clip) {
    clip.started = true;
    if (clip.object && vm_->registeredClass(clip.characterId)) {
        pending_.push_back({clip.object, {}, kConstructor});
    }
    clip.frame = 0;
    runFrameTags(clip, 0, true);
    queueClipEvent(clip, swf::ClipAction::Load);
    startNewChildren(clip);
}

// Queues what the clip has for this event: matching placed actions first, then a method for Load
// or EnterFrame. The method is looked up now, not when the queue runs, so an onLoad assigned by
// the clip's own first frame script, still waiting in the queue, is not found.
void MoviePlayer::queueClipEvent(Clip& clip, uint32_t event) {
    if (!clip.object) {
        return;
    }
    for (const swf::ClipAction& a : clip.clipActions) {
        if (a.events & event) {
            pending_.push_back({clip.object, a.code});
        }
    }
    // the handler a script assigned runs after the placed clip's own
    const char* method = event == swf::ClipAction::Load         ? "onLoad"
                         : event == swf::ClipAction::EnterFrame ? "onEnterFrame"
                                                                : nullptr;
    if (method && clip.kind == Clip::Kind::Sprite && vm_->holderOf(Value(clip.object), method)) {
        pending_.push_back({clip.object, {}, method});
    }
}

void MoviePlayer::startNewChildren(Clip& clip) {
    // in the order they were placed, not by depth; a starting clip may remove later ones
    std::vector<Clip*> fresh;
    for (auto& [depth, child] : clip.children) {
        if (child->isTimeline() && !child->started) {
            fresh.push_back(child.get());
        }
    }
    std::sort(fresh.begin(), fresh.end(), [](Clip* a, Clip* b) { return a->serial < b->serial; });
    // Serials are kept instead of pointers because starting one clip can destroy another in the
    // list. Each serial is searched for again among the children, and one that has gone is simply
    // not found.
    std::vector<uint64_t> serials;
    for (Clip* c : fresh) {
        serials.push_back(c->serial);
    }
    for (uint64_t serial : serials) {
        for (auto& [depth, child] : clip.children) {
            if (child->serial == serial && !child->started) {
                startClip(*child);
                // Leaving the loop here is required: startClip may have changed the map being
                // walked.
                break;
            }
        }
    }
}

// Moves a clip and its subtree on by one frame. The order of the queued scripts follows from the
// order of the steps: children that were already running, this clip's EnterFrame, its new frame,
// then clips that frame placed. Those new clips show their first frame now and advance from the
// next tick on.
void MoviePlayer::advance(Clip& clip) {
    // Clips that already exist run before their parent, as Flash orders AVM1 frames.
    std::vector<Clip*> existing;
    for (auto& [depth, child] : clip.children) {
        if (child->isTimeline() && child->started) {
            existing.push_back(child.get());
        }
    }
    for (Clip* child : existing) {
        if (clip.children.count(child->depth) && clip.children[child->depth].get() == child) {
            advance(*child);
        }
    }
    queueClipEvent(clip, swf::ClipAction::EnterFrame);
    // A clip with one frame stays put; without this test it would wrap to frame 0 on each tick and
    // queue its scripts again.
    if (clip.playing && clip.frameCount() > 1) {
        int next = clip.frame + 1;
        if (next >= clip.frameCount()) {
            // Looping is a backward goto: at frame 2 of 3, next is 3, and the clip goes back to
            // frame 0 keeping the instances that stand there too.
            rebuildTo(clip, 0);
        } else {
            clip.frame = next;
            runFrameTags(clip, next, true);
        }
    }
    startNewChildren(clip);
}

// Callers must pass a frame inside an existing timeline, and must call startNewChildren
// afterwards, since clips placed here are not started. Frames before the target are only read for
// their place and remove tags.
void MoviePlayer::rebuildTo(Clip& clip, int frame) {
    // Replay the timeline up to the frame into a fresh state, then keep every instance
    // that stands at the same depth with the same character, as Flash does on backward gotos.
    struct Slot {
        swf::PlaceObject place;
        uint16_t characterId;
    };
    std::map<int, Slot> want;
    for (int f = 0; f <= frame; ++f) {
        for (const swf::ControlTag& tag : clip.timeline->frames[size_t(f)].tags) {
            if (auto* p = std::get_if<swf::PlaceObject>(&tag)) {
                auto it = want.find(p->depth);
                if (!p->move || it == want.end()) {
                    if (p->characterId) {
                        want[p->depth] = Slot{*p, *p->characterId};
                        want[p->depth].place.move = false;
                    }
                } else {
                    // Later move tags are merged into the first placement. If frame 0 places a
                    // clip with matrix A and frame 2 moves it to B, going back to frame 1 yields A
                    // and to frame 2 yields B.
                    swf::PlaceObject& s = it->second.place;
                    if (p->characterId) {
                        it->second.characterId = *p->characterId;
                        s.characterId = p->characterId;
                    }
                    if (p->matrix)
                        s.matrix = p->matrix;
                    if (p->colorTransform)
                        s.colorTransform = p->colorTransform;
                    if (p->ratio)
                        s.ratio = p->ratio;
                    if (p->name)
                        s.name = p->name;
                    if (p->clipDepth)
                        s.clipDepth = p->clipDepth;
                }
            } else if (auto* r = std::get_if<swf::RemoveObject>(&tag)) {
                want.erase(r->depth);
            }
        }
    }
    for (auto it = clip.children.begin(); it != clip.children.end();) {
        auto w = want.find(it->first);
        // Clips made or moved to another depth by a script belong to no tag, so the timeline must
        // not delete them. Others survive only if the same character is wanted at their depth.
        bool keep = it->second->scripted ||
                    (w != want.end() && w->second.characterId == it->second->characterId);
        it = keep ? std::next(it) : clip.children.erase(it);
    }
    for (auto& [depth, slot] : want) {
        auto it = clip.children.find(depth);
        if (it == clip.children.end()) {
            place(clip, slot.place);
        } else if (!it->second->scripted) {
            Clip& c = *it->second;
            // A kept instance returns to the timeline's position, colours, ratio and mask depth,
            // with defaults where no tag set one. Its current frame and its children are not
            // touched.
            c.matrix = slot.place.matrix.value_or(swf::Matrix{});
            c.colorTransform = slot.place.colorTransform.value_or(swf::ColorTransform{});
            c.ratio = slot.place.ratio.value_or(0);
            c.clipDepth = slot.place.clipDepth.value_or(0);
        }
    }
    clip.frame = frame;
    // only the target frame's scripts run
    for (const swf::ControlTag& tag : clip.timeline->frames[size_t(frame)].tags) {
        if (auto* a = std::get_if<swf::DoAction>(&tag); a && clip.object) {
            pending_.push_back({clip.object, *a});
        }
    }
}

// Queues the target frame's scripts without running them. From a script this is what is wanted, as
// the drain already under way reaches them later; other callers have to call runPendingActions.
void MoviePlayer::gotoFrame(Clip& clip, int frame, bool play) {
    if (!clip.timeline) {
        return;
    }
    // Set before the range checks, so a goto to the present frame or past the end still starts or
    // stops the clip.
    clip.playing = play;
    if (frame < 0 || frame >= clip.frameCount()) {
        return;  // Flash ignores a goto past the timeline
    }
    if (frame == clip.frame) {
        return;
    }
    if (frame > clip.frame) {
        // Going from frame 2 to 5 applies the tags of 3 and 4 without scripts or sounds, then 5 in
        // full.
        for (int f = clip.frame + 1; f <= frame; ++f) {
            runFrameTags(clip, f, f == frame);
        }
        clip.frame = frame;
    } else {
        rebuildTo(clip, frame);
    }
    startNewChildren(clip);
}

// Stops the clip in both branches; on the last frame that is the whole effect, with no wrap to the
// start.
void MoviePlayer::nextFrame(Clip& clip) {
    if (clip.frame + 1 < clip.frameCount()) {
        gotoFrame(clip, clip.frame + 1, false);
    } else {
        clip.playing = false;
    }
}

void MoviePlayer::prevFrame(Clip& clip) {
    if (clip.frame > 0) {
        gotoFrame(clip, clip.frame - 1, false);
    } else {
        clip.playing = false;
    }
}

// Drains pending_ in order. A call made from inside a running script returns at once, so scripts
// do not nest and what they queue runs after them.
void MoviePlayer::runPendingActions() {
    if (runDepth_ > 0) {
        return;  // the outer run drains the queue
    }
    ++runDepth_;
    vm_->newFrameBudget();
    // Scripts may queue more (gotos); a bounded number of rounds keeps a loop from hanging.
    for (size_t i = 0; i < pending_.size() && i < 10000; ++i) {
        // Copied, and the loop goes by index, because a script may append to pending_ and so move
        // its storage.
        Pending p = pending_[i];
        // The object's clip pointer is cleared when its clip is destroyed, so scripts queued for a
        // clip that has since been removed are skipped.
        if (p.target && p.target->clip) {
            // Compared by address, not by text: startClip queued this very pointer.
            if (p.method == kConstructor) {
                vm_->runConstructor(p.target);
            } else if (p.method) {
                vm_->runMethod(p.target, p.method);
            } else {
                vm_->run(p.code, p.target);
            }
        }
    }
    // Also discards what is left after 10000 entries. The queue must be empty before collecting,
    // since collectGarbage does not count the objects it refers to as roots.
    pending_.clear();
    --runDepth_;
    collectGarbage();
}

// The roots are those the VM names plus the object of each clip in the tree. An object whose clip
// was removed thus survives only if something else still reaches it.
void MoviePlayer::collectGarbage() {
    if (!heap_->wantsCollect()) {
        return;
    }
    std::vector<Object*> roots = vm_->roots();
    std::vector<Clip*> stack{root_.get()};
    while (!stack.empty()) {
        Clip* c = stack.back();
        stack.pop_back();
        if (c->object) {
            roots.push_back(c->object);
        }
        for (auto& [d, child] : c->children) {
            stack.push_back(child.get());
        }
    }
    heap_->collect(roots);
}

void MoviePlayer::tick() {
    // The whole tree advances before the queue is drained, so a frame's queued scripts see the
    // clips of that frame already placed, in parents and children alike.
    advance(*root_);
    runPendingActions();
}

void MoviePlayer::play() {
    root_->playing = true;
}
// Stops the root timeline alone; sprites inside it go on advancing with each tick.
void MoviePlayer::stop() {
    root_->playing = false;
}

// Leaves the movie stopped at frame 0. If it is there already, no tags are replayed and no frame
// scripts are queued.
void MoviePlayer::rewind() {
    gotoFrame(*root_, 0, false);
    runPendingActions();
}

void MoviePlayer::gotoFrame(int n) {
    gotoFrame(*root_, n, false);
    runPendingActions();
}

int MoviePlayer::currentFrame() const {
    return root_->frame;
}
int MoviePlayer::frameCount() const {
    return root_->frameCount();
}
bool MoviePlayer::isPlaying() const {
    return root_->playing;
}

// Tells whether further ticks have work to do in this subtree. Hidden clips count as well, since
// advance runs them without looking at visible.
bool MoviePlayer::animating(const Clip& clip) const {
    if (clip.playing && clip.frameCount() > 1) {
        return true;
    }
    for (const swf::ClipAction& a : clip.clipActions) {
        if (a.events & swf::ClipAction::EnterFrame) {
            return true;  // its script runs every frame
        }
    }
    if (clip.object && vm_->holderOf(Value(clip.object), "onEnterFrame")) {
        return true;  // so does a handler a script assigned
    }
    for (auto& [d, child] : clip.children) {
        if (child->isTimeline() && animating(*child)) {
            return true;
        }
    }
    return false;
}

bool MoviePlayer::isAnimating() const {
    return animating(*root_);
}

void MoviePlayer::trace(const std::string& line) {
    if (trace_) {
        std::string text = line;
        std::replace(text.begin(), text.end(), '\r', '\n');  // Flash ends a line at CR too
        trace_(text);
    }
}

// Puts a clip into the tree on behalf of a script, replacing what stood at that depth. Id 0 asks
// for an empty clip. Unlike place it starts the clip at once, so its children exist when the call
// returns, while its frame scripts wait in the queue. Returns null for an id makeClip refuses or a
// parent nested too deep.
Clip* MoviePlayer::createSprite(Clip& parent, uint16_t characterId, const std::string& name,
                                int depth) {
    std::unique_ptr<Clip> clip;
    if (characterId == 0) {
        clip = std::make_unique<Clip>(Clip::Kind::Sprite, nullptr, 0);
        // One static timeline of a single empty frame serves all such clips; it must outlive them,
        // as they hold a bare pointer to it.
        static const swf::Timeline empty{{swf::Frame{}}};
        clip->timeline = &empty;
        clip->object = vm_->makeClipObject(*clip);
    } else {
        clip = makeClip(characterId);
    }
    if (!clip || nesting(parent) >= kMaxNesting) {
        return nullptr;
    }
    clip->parent = &parent;
    clip->depth = depth;
    clip->name = name;
    // Marks the clip as the script's own, which keeps rebuildTo from erasing or resetting it on a
    // loop or backward goto.
    clip->scripted = true;
    Clip* raw = clip.get();
    parent.children[depth] = std::move(clip);
    if (raw->isTimeline()) {
        startClip(*raw);
    }
    return raw;
}

// Carries over the look, the placed actions and the drawing, not the children or the current
// frame: the duplicate starts at its own frame 0. The root has no parent to hold a second copy, so
// it yields null.
Clip* MoviePlayer::duplicateClip(Clip& source, const std::string& name, int depth) {
    if (!source.parent || source.kind != Clip::Kind::Sprite) {
        return nullptr;
    }
    // taken first: a duplicate at the source's own depth replaces the source
    Clip copy(Clip::Kind::Sprite, nullptr, 0);
    copy.matrix = source.matrix;
    copy.colorTransform = source.colorTransform;
    copy.visible = source.visible;
    copy.blendMode = source.blendMode;
    copy.filters = source.filters;
    copy.clipActions = source.clipActions;
    if (source.drawing) {
        copy.drawing = std::make_unique<Drawing>(*source.drawing);
    }
    Clip* made = createSprite(*source.parent, source.characterId, name, depth);
    if (made) {
        made->matrix = copy.matrix;
        made->colorTransform = copy.colorTransform;
        made->visible = copy.visible;
        made->blendMode = copy.blendMode;
        made->filters = std::move(copy.filters);
        made->clipActions = std::move(copy.clipActions);
        made->drawing = std::move(copy.drawing);
    }
    return made;
}

Clip* MoviePlayer::createTextField(Clip& parent, const std::string& name, int depth,
                                   const swf::Rect& box) {
    // a script's field: no font of the movie (device text), 12 pixels, black, no box
    swf::EditText e;
    // The size goes into the bounds and the position into the matrix: a box from x 10 to 110 gets
    // bounds 0 to 100 and tx 10.
    e.bounds = {0, box.width(), 0, box.height()};
    e.color = swf::Rgba{0, 0, 0, 255};
    auto character = std::make_shared<const swf::Character>(std::move(e));
    auto clip = std::make_unique<Clip>(Clip::Kind::EditText, character.get(), 0);
    // The clip's character is a bare pointer, normally into the movie. This one belongs to no
    // movie, so the clip has to hold it itself.
    clip->ownCharacter = std::move(character);
    clip->object = vm_->makeClipObject(*clip);
    clip->parent = &parent;
    clip->depth = depth;
    clip->name = name;
    clip->scripted = true;
    clip->matrix.tx = box.xMin;
    clip->matrix.ty = box.yMin;
    Clip* raw = clip.get();
    parent.children[depth] = std::move(clip);
    return raw;
}

void MoviePlayer::attachBitmap(Clip& parent, std::shared_ptr<BitmapPixels> pixels, int depth) {
    auto clip = std::make_unique<Clip>(Clip::Kind::Bitmap, nullptr, 0);
    clip->parent = &parent;
    clip->depth = depth;
    clip->scripted = true;
    // There is no character behind this clip; appendItems recognises it by its pixels and draws
    // their snapshot.
    clip->pixels = std::move(pixels);
    parent.children[depth] = std::move(clip);
}

// Moves a clip to another depth, trading places with a clip already there: from 1 to an occupied
// 5, the other ends up at 1. Ownership moves between map entries while the Clip objects stay where
// they are, so references to them remain valid.
void MoviePlayer::swapDepths(Clip& clip, int depth) {
    if (!clip.parent || clip.depth == depth) {
        return;
    }
    auto& siblings = clip.parent->children;
    auto self = siblings.find(clip.depth);
    if (self == siblings.end() || self->second.get() != &clip) {
        return;
    }
    std::unique_ptr<Clip> moving = std::move(self->second);
    siblings.erase(self);
    auto other = siblings.find(depth);
    if (other != siblings.end()) {
        std::unique_ptr<Clip> displaced = std::move(other->second);
        siblings.erase(other);
        // clip and moving are the same object, so its old depth must be read here, before it is
        // overwritten below.
        displaced->depth = clip.depth;
        displaced->scripted = true;  // the timeline no longer places it
        siblings[displaced->depth] = std::move(displaced);
    }
    moving->depth = depth;
    moving->scripted = true;
    siblings[depth] = std::move(moving);
}

// opaqueBackground: a box of the colour under the clip's content, as large as its bounds.
void MoviePlayer::appendOpaqueBackground(const Clip& clip, const swf::Matrix& m,
                                         const swf::ColorTransform& cx,
                                         std::vector<DisplayItem>& out) {
    // Measured with the identity matrix, in the clip's own space, because the item applies m when
    // it is drawn.
    Box b = contentBounds(clip, *movie_, swf::Matrix{});
    if (b.empty) {
        return;
    }
    swf::FillStyle fill;
    fill.color = *clip.opaqueBackground;
    Drawing box;
    box.beginFill(fill);
    box.moveTo(int32_t(b.xMin), int32_t(b.yMin));
    box.lineTo(int32_t(b.xMax), int32_t(b.yMin));
    box.lineTo(int32_t(b.xMax), int32_t(b.yMax));
    box.lineTo(int32_t(b.xMin), int32_t(b.yMax));
    box.endFill();
    DisplayItem item{DisplayItem::Kind::Draw, box.shape().get(), m, cx};
    // The Drawing is local and ends with this function; the item has to share ownership of the
    // shape it points to.
    item.owned = box.shape();
    // the same box in the same colour is the same picture, for the frame cache too
    const swf::Rgba& c = fill.color;
    // Mixed from the corners and the colour instead of counted, because the shape is built afresh
    // on each call and its address says nothing about whether the picture changed.
    item.revision = (uint64_t(1) << 63) ^ (uint64_t(uint32_t(b.xMin)) * 0x9E3779B97F4A7C15ull) ^
                    (uint64_t(uint32_t(b.yMin)) << 21) ^ (uint64_t(uint32_t(b.xMax)) << 7) ^
                    (uint64_t(uint32_t(b.yMax)) << 35) ^
                    (uint64_t(c.r) << 48 | uint64_t(c.g) << 40 | uint64_t(c.b) << 56);
    out.push_back(std::move(item));
}

// Destroys the clip and its subtree, so the reference is dead on return. The root has no parent
// and is left alone.
void MoviePlayer::removeClip(Clip& clip) {
    if (clip.parent) {
        clip.parent->children.erase(clip.depth);
    }
}

std::optional<std::string> MoviePlayer::getVariable(const std::string& path) {
    vm_->newFrameBudget();  // a query between frames may run getters of its own
    Value v = vm_->getVariable(path, *root_);
    if (v.isUndefined()) {
        return std::nullopt;
    }
    return vm_->toString(v);
}

// Appends a clip's content in painting order: its own drawing first, then the children by depth. m
// and cx are the transforms to draw it with. Visibility, blend mode and filters are dealt with in
// the loop of the parent, before it calls this for a child.
void MoviePlayer::appendItems(Clip& clip, const swf::Matrix& m, const swf::ColorTransform& cx,
                              std::vector<DisplayItem>& out) {
    if (clip.drawing && !clip.drawing->empty()) {
        DisplayItem drawn{DisplayItem::Kind::Draw, clip.drawing->shape().get(), m, cx};
        drawn.owned = clip.drawing->shape();
        drawn.revision = clip.drawing->revision();
        out.push_back(std::move(drawn));
    }
    std::vector<int> openMasks;  // clip depths of the masks in force among these children
    auto closeMasksBelow = [&](int depth) {
        // A mask at depth 2 with clip depth 5 covers depths 3 to 5: it is still open at 5 and is
        // closed on reaching 6.
        while (!openMasks.empty() && openMasks.back() < depth) {
            openMasks.pop_back();
            out.push_back({DisplayItem::Kind::MaskEnd});
        }
    };
    for (auto& [depth, childPtr] : clip.children) {
        Clip& child = *childPtr;
        closeMasksBelow(depth);
        swf::Matrix cm = m * child.matrix;
        swf::ColorTransform ccx = cx * child.colorTransform;
        if (child.clipDepth > 0) {
            // A mask is emitted as begin, its geometry, apply; the siblings it covers follow, and
            // the end comes from closeMasksBelow. The mask clip itself is not painted.
            out.push_back({DisplayItem::Kind::MaskBegin});
            std::vector<DisplayItem> geometry;
            if (child.kind == Clip::Kind::Sprite) {
                appendItems(child, cm, ccx, geometry);
            } else {
                geometry.push_back(
                    {DisplayItem::Kind::Draw, child.character, cm, ccx, child.ratio});
            }
            // masks inside a mask only add their geometry
            for (DisplayItem& g : geometry) {
                if (g.kind == DisplayItem::Kind::Draw) {
                    out.push_back(std::move(g));
                }
            }
            out.push_back({DisplayItem::Kind::MaskApply});
            openMasks.push_back(child.clipDepth);
            continue;
        }
        // Tested after the mask branch, so a hidden clip still works as a mask.
        if (!child.visible) {
            continue;
        }
        // blend modes and filters work on the clip drawn as a whole
        bool grouped = child.blendMode != swf::BlendMode::Normal || !child.filters.empty();
        // The group opens before the background, so the background is blended and filtered with
        // the content. Nothing between here and GroupEnd may leave the loop body early, or the
        // group stays open.
        if (grouped) {
            DisplayItem group{DisplayItem::Kind::GroupBegin, nullptr, cm, ccx};
            group.blend = child.blendMode;
            group.filters = child.filters;
            out.push_back(std::move(group));
        }
        if (child.opaqueBackground) {
            appendOpaqueBackground(child, cm, ccx, out);
        }
        switch (child.kind) {
            case Clip::Kind::Sprite:
                appendItems(child, cm, ccx, out);
                break;
            case Clip::Kind::Button: {
                const auto& b = std::get<swf::Button>(*child.character);
                // A button has no child clips here, so its records are drawn straight from their
                // characters. Those without bit 0 in states are skipped, as are sprites, which
                // would need a clip with a timeline to draw from.
                for (const auto& rec : b.records) {
                    const swf::Character* c = movie_->character(rec.characterId);
                    if ((rec.states & 1) && c && !std::holds_alternative<swf::Sprite>(*c)) {
                        out.push_back({DisplayItem::Kind::Draw, c, cm * rec.matrix,
                                       ccx * rec.colorTransform});
                    }
                }
                break;
            }
            case Clip::Kind::EditText: {
                DisplayItem item{DisplayItem::Kind::Draw, child.character, cm, ccx};
                // Set for fields made by createTextField, whose character would otherwise vanish
                // with the clip while the list is still in use.
                item.owned = child.ownCharacter;
                syncTextField(child);
                item.text = child.text;
                item.box = child.box;
                out.push_back(std::move(item));
                break;
            }
            case Clip::Kind::Bitmap:
                // Pixels attached by a script are drawn from a snapshot the item co-owns; a bitmap
                // placed from the movie has none and is drawn from its character below.
                if (child.pixels) {
                    DisplayItem shown{DisplayItem::Kind::Draw, child.pixels->snapshot().get(), cm,
                                      ccx};
                    shown.owned = child.pixels->snapshot();
                    shown.revision = child.pixels->revision();
                    out.push_back(std::move(shown));
                    break;
                }
                [[fallthrough]];
            default:
                out.push_back({DisplayItem::Kind::Draw, child.character, cm, ccx, child.ratio});
                break;
        }
        if (grouped) {
            out.push_back({DisplayItem::Kind::GroupEnd});
        }
    }
    // A mask may reach deeper than the last child, so the ones still open are closed here to keep
    // begins and ends paired.
    closeMasksBelow(INT32_MAX);
}

DisplayList MoviePlayer::displayList() {
    vm_->newFrameBudget();  // bound text fields may read variables through getters
    DisplayList list;
    // Items point straight at the movie's characters; sharing the movie keeps those pointers valid
    // for as long as the list lives.
    list.movie = movie_;
    list.background = movie_->background;
    appendItems(*root_, swf::Matrix{}, swf::ColorTransform{}, list.items);
    return list;
}

}  // namespace tavo::movie
