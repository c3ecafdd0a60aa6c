// Actions that drive timelines and clips: frames, targets, properties, sprites, trace.

#include <algorithm>
#include <cmath>

#include "movie/player/Avm1Exec.h"
#include "movie/player/Clip.h"
#include "movie/player/MoviePlayer.h"

namespace tavo::movie {

// Action handlers that act on clips, mostly on ctx.target, which the set-target actions can point
// at another clip for the rest of the script. The target is tested before use because a script may
// have removed it; the action then does nothing. Frame moves go through player_, and clip
// arguments are resolved by clipArg, clipOf or resolveTarget. Some actions have no effect beyond
// taking their operands, which keeps the stack right for what follows.
void Avm1::actionNextFrame(Context& ctx, Step& s) {
    if (ctx.target)
        player_.nextFrame(*ctx.target);
}

void Avm1::actionPreviousFrame(Context& ctx, Step& s) {
    if (ctx.target)
        player_.prevFrame(*ctx.target);
}

void Avm1::actionPlay(Context& ctx, Step& s) {
    if (ctx.target)
        ctx.target->playing = true;
}

void Avm1::actionStop(Context& ctx, Step& s) {
    if (ctx.target)
        ctx.target->playing = false;
}

void Avm1::actionToggleQuality(Context& ctx, Step& s) {}

void Avm1::actionSetTarget2(Context& ctx, Step& s) {
    Value t = ctx.pop();
    Clip* c = t.isObject() ? clipOf(t) : clipArg(ctx, t);
    if (t.isString() && t.s.empty()) {
        c = ctx.scope.empty() || !ctx.scope.front()->clip ? nullptr : ctx.scope.front()->clip;
    }
    if (c && c->object) {
        // The target and the outermost scope object move together, or variables would still be
        // looked up on the old clip. A path that finds no clip leaves both as they were.
        ctx.target = ClipHandle::of(c);
        if (!ctx.scope.empty())
            ctx.scope.front() = c->object;
    }
}

void Avm1::actionGetProperty(Context& ctx, Step& s) {
    // The clamp brings huge or negative numbers into -1 to 65536 before they are used as an int.
    int index = clampToInt(popNumber(ctx), -1, 1 << 16);
    Value t = ctx.pop();
    // An empty text means the current target.
    Clip* c = t.isString() && t.s.empty() ? ctx.target : clipArg(ctx, t);
    ctx.push(c ? getClipProperty(*c, index) : Value());
}

void Avm1::actionSetProperty(Context& ctx, Step& s) {
    Value v = ctx.pop();
    int index = clampToInt(popNumber(ctx), -1, 1 << 16);
    Value t = ctx.pop();
    Clip* c = t.isString() && t.s.empty() ? ctx.target : clipArg(ctx, t);
    if (c)
        setClipProperty(*c, index, v);
}

void Avm1::actionCloneSprite(Context& ctx, Step& s) {
    double depth = popNumber(ctx);
    std::string name = toString(ctx.pop());
    Clip* src = clipArg(ctx, ctx.pop());
    // The copy goes under the source's own parent, so a clip without one cannot be copied. NaN and
    // the infinities are refused before the conversion to int.
    if (src && src->parent && std::isfinite(depth)) {
        // script depths count from the bottom of the timeline's own range
        int d = int(std::clamp(depth, -16384.0, 1048575.0)) + 16384;
        player_.createSprite(*src->parent, src->characterId, name, d);
    }
}

void Avm1::actionRemoveSprite(Context& ctx, Step& s) {
    Clip* c = clipArg(ctx, ctx.pop());
    // Only clips marked as scripted can be removed this way; others stay.
    if (c && c->scripted)
        player_.removeClip(*c);
}

void Avm1::actionTrace(Context& ctx, Step& s) {
    Value v = ctx.pop();
    player_.trace(v.isUndefined() ? "undefined" : toString(v));
}

void Avm1::actionStartDrag(Context& ctx, Step& s) {
    ctx.pop();
    ctx.pop();
    // Four more values lie below only if the third one is true, so either three or seven are
    // taken. No drag is started.
    if (toBool(ctx.pop())) {
        for (int i = 0; i < 4; ++i)
            ctx.pop();
    }
}

void Avm1::actionEndDrag(Context& ctx, Step& s) {}

void Avm1::actionRandomNumber(Context& ctx, Step& s) {
    double max = popNumber(ctx);
    static thread_local uint32_t seed = 12345;  // players on several threads draw their own
    seed = seed * 1103515245u + 12345u;
    // The low bits of this kind of generator repeat quickly, so they are shifted out. The result
    // runs from 0 to max - 1; a max below 1, or NaN, gives 0 and never reaches the modulo.
    ctx.push(Value(max >= 1 ? double((seed >> 8) % uint32_t(max)) : 0.0));
}

void Avm1::actionGetTime(Context& ctx, Step& s) {
    ctx.push(Value(millisecondsPlayed()));
}

void Avm1::actionTargetPath(Context& ctx, Step& s) {
    Value v = ctx.pop();
    Clip* c = clipOf(v);
    ctx.push(c ? Value(targetPath(*c)) : Value());
}

void Avm1::actionGotoFrame(Context& ctx, Step& s) {
    uint16_t f = s.r.u16();
    // The payload number is passed on as it is, while frame numbers from the stack go through
    // frameIndexOf.
    if (ctx.target)
        player_.gotoFrame(*ctx.target, f, false);
}

void Avm1::actionGetUrl(Context& ctx, Step& s) {
    // GetUrl carries its texts in the payload, so only GetUrl2 has operands to take off. Nothing
    // is loaded.
    if (s.op == swf::ActionCode::GetUrl2) {
        ctx.pop();
        ctx.pop();
    }
}

void Avm1::actionWaitForFrame(Context& ctx, Step& s) {
    // The rest of the payload is left unread and s.next stays put, so the actions after this one
    // are not skipped.
    s.r.u16();
}

void Avm1::actionWaitForFrame2(Context& ctx, Step& s) {
    ctx.pop();
}

void Avm1::actionSetTarget(Context& ctx, Step& s) {
    std::string path = s.r.cstring();
    Clip* c = nullptr;
    if (path.empty()) {
        // An earlier target change may have replaced the front scope object, so it serves only
        // when self is not a clip's object.
        c = ctx.scope.empty() ? nullptr : ctx.scope.front()->clip;
        // back to the clip the script belongs to
        c = ctx.self.isObject() && ctx.self.o->clip ? ctx.self.o->clip : c;
    } else {
        c = clipOf(resolveTarget(ctx, path));
    }
    if (c && c->object) {
        ctx.target = ClipHandle::of(c);
        if (!ctx.scope.empty())
            ctx.scope.front() = c->object;
    }
}

void Avm1::actionGotoLabel(Context& ctx, Step& s) {
    std::string label = s.r.cstring();
    if (ctx.target && ctx.target->timeline) {
        int f = ctx.target->timeline->frameOfLabel(label);
        // An unknown label leaves the clip where it is.
        if (f >= 0)
            player_.gotoFrame(*ctx.target, f, false);
    }
}

void Avm1::actionGotoFrame2(Context& ctx, Step& s) {
    uint8_t flags = s.r.u8();
    // Flag 2 says that a frame offset follows in the payload; flag 1 says whether the clip plays
    // on after the jump.
    int bias = (flags & 2) ? s.r.u16() : 0;
    bool play = flags & 1;
    Value f = ctx.pop();
    Clip* c = ctx.target;
    int frame = -1;
    if (f.isString()) {
        std::string text = f.s;
        // The last colon parts the clip path from the frame: "/menu:5" means frame 5 of /menu.
        // What follows it is tried as a number first, then as a label.
        size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            c = clipOf(resolveTarget(ctx, text.substr(0, colon)));
            text = text.substr(colon + 1);
        }
        double n = stringToNumber(text, version_);
        if (c && c->timeline) {
            frame = std::isfinite(n) ? frameIndexOf(n) : c->timeline->frameOfLabel(text);
        }
    } else {
        double n = toNumber(f);
        frame = frameIndexOf(n);
    }
    // The offset is added only after a frame was found, so it cannot turn a failed lookup's -1
    // into a real frame.
    if (c && frame >= 0)
        player_.gotoFrame(*c, frame + bias, play);
}

void Avm1::actionCall(Context& ctx, Step& s) {
    Value f = ctx.pop();
    Clip* c = ctx.target;
    std::string text = toString(f);
    size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        c = clipOf(resolveTarget(ctx, text.substr(0, colon)));
        text = text.substr(colon + 1);
    }
    if (c && c->timeline && c->object) {
        double n = stringToNumber(text, version_);
        int frame = std::isfinite(n) ? frameIndexOf(n) : c->timeline->frameOfLabel(text);
        // The range check guards the index into frames, and the depth limit stops a frame that
        // calls itself.
        if (frame >= 0 && frame < c->frameCount() && callDepth_ < kMaxCallDepth) {
            for (const auto& tag : c->timeline->frames[size_t(frame)].tags) {
                if (auto* a = std::get_if<swf::DoAction>(&tag)) {
                    // Each script of the frame runs at once in its own Context, with fresh stack,
                    // registers and constants, and with the called clip as target, scope and this.
                    // The clip's playhead is not moved here.
                    Context sub(*this);
                    sub.block = a->code;
                    sub.target = ClipHandle::of(c);
                    sub.scope.push_back(c->object);
                    sub.self = Value(c->object);
                    ++callDepth_;
                    execute(sub, a->code->data(), a->code->size());
                    --callDepth_;
                }
            }
        }
    }
}

}  // namespace tavo::movie
