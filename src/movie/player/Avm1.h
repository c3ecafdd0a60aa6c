#pragma once
// The ActionScript 1/2 interpreter (AVM1). Runs action blocks on behalf of clips, with a
// step budget per run and a call depth limit so hostile movies cannot hang the player.

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "movie/player/DisplayList.h"
#include "movie/player/Object.h"
#include "movie/player/Value.h"
#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

class MoviePlayer;
class Clip;

class Avm1 {
public:
    // Actions one script may run, and one frame in all its scripts together: a script loop
    // that never ends is cut off and the movie goes on.
    static constexpr size_t kStepsPerScript = 1000000;
    static constexpr size_t kStepsPerFrame = 2000000;
    static constexpr int kMaxCallDepth = 64;
    static constexpr size_t kMaxStack = 65536;
    static constexpr size_t kMaxStackTextBytes = size_t(16) << 20;
    // Bytes of text scripts may build in one frame (concatenation, join): beyond it the script
    // ends, so a loop building long strings cannot fill the memory.
    static constexpr size_t kTextBytesPerFrame = size_t(64) << 20;

    Avm1(MoviePlayer& player, Heap& heap, int swfVersion);

    void run(const swf::DoAction& code, Object* clipObject);
    // Calls the clip's event method (onEnterFrame, onLoad...) when it has one.
    void runMethod(Object* clipObject, const char* name);
    // The object of target's prototype chain that holds the property, if any.
    Object* holderOf(const Value& target, const std::string& name);
    Object* makeClipObject(Clip& clip);
    // Object.registerClass: clips of the exported symbol get the class's prototype and run its
    // constructor when they start.
    bool registerClass(const std::string& exportName, Object* ctor);
    Object* registeredClass(uint16_t characterId) const;
    void runConstructor(Object* clipObject);

    // Looks up a variable or path as GetVariable would from the clip's own scripts.
    Value getVariable(const std::string& path, Clip& base);
    void setVariable(const std::string& path, Clip& base, const Value& v);

    Value call(const Value& fn, const Value& self, std::vector<Value>& args);
    Value getMember(const Value& target, const std::string& name);
    void setMember(const Value& target, const std::string& name, const Value& v);

    std::string toString(const Value& v);
    double toNumber(const Value& v);
    bool toBool(const Value& v) const;
    Value toPrimitive(const Value& v);
    int32_t toInt32(const Value& v);
    std::string typeOf(const Value& v) const;
    std::string targetPath(const Clip& clip) const;

    bool caseInsensitive() const { return version_ <= 6; }
    int version() const { return version_; }
    Heap& heap() { return heap_; }
    MoviePlayer& player() { return player_; }
    Object* global() const { return global_; }
    Object* objectProto() const { return objectProto_; }
    Object* arrayProto() const { return arrayProto_; }
    Object* functionProto() const { return functionProto_; }
    Object* clipProto() const { return clipProto_; }
    Object* stringProto() const { return stringProto_; }
    Object* numberProto() const { return numberProto_; }
    Object* booleanProto() const { return booleanProto_; }
    std::vector<Object*> roots() const;

    Object* newObject() { return heap_.make(Object::Kind::Plain, objectProto_); }
    Object* newArray(const std::vector<Value>& items);
    Object* newNative(NativeFn fn);
    // Array helpers: elements live in "0".."n-1" with "length".
    static size_t arrayLength(Avm1& vm, Object* a);
    void arrayPush(Object* a, const Value& v);

    bool budgetExhausted() const {
        return steps_ >= kStepsPerFrame || steps_ - scriptStart_ >= kStepsPerScript;
    }
    void newFrameBudget() { steps_ = scriptStart_ = textBytes_ = 0; }
    // a + b, capped in length and charged to the frame's text allowance.
    std::string joined(const std::string& a, const std::string& b);
    // Charges text a native built; ends the script once the frame's allowance is spent.
    void chargeText(size_t bytes);
    double millisecondsPlayed() const;  // getTimer()
    // Native loops (join, toString) pay per element from the same budget as actions.
    bool charge(size_t steps) {
        steps_ += steps;
        return !budgetExhausted();
    }

private:
    struct Context;
    struct Step;
    // Fetches each action of the block, charges the step budget and runs its handler.
    Value execute(Context& ctx, const uint8_t* code, size_t length);
    using Handler = void (Avm1::*)(Context& ctx, Step& s);
    static std::array<Handler, 256> actionHandlers();
    double popNumber(Context& ctx);
    std::vector<Value> popValues(Context& ctx, double count);  // first popped first
    void pushBool(Context& ctx, bool b);
    Clip* clipArg(Context& ctx, const Value& v);  // a clip value or a target path

    // One handler per action, by family (Avm1Timeline.cpp, Avm1Operators.cpp,
    // Avm1Objects.cpp, Avm1Functions.cpp).
    // Timeline
    void actionNextFrame(Context& ctx, Step& s);
    void actionPreviousFrame(Context& ctx, Step& s);
    void actionPlay(Context& ctx, Step& s);
    void actionStop(Context& ctx, Step& s);
    void actionToggleQuality(Context& ctx, Step& s);
    void actionSetTarget2(Context& ctx, Step& s);
    void actionGetProperty(Context& ctx, Step& s);
    void actionSetProperty(Context& ctx, Step& s);
    void actionCloneSprite(Context& ctx, Step& s);
    void actionRemoveSprite(Context& ctx, Step& s);
    void actionTrace(Context& ctx, Step& s);
    void actionStartDrag(Context& ctx, Step& s);
    void actionEndDrag(Context& ctx, Step& s);
    void actionRandomNumber(Context& ctx, Step& s);
    void actionGetTime(Context& ctx, Step& s);
    void actionTargetPath(Context& ctx, Step& s);
    void actionGotoFrame(Context& ctx, Step& s);
    void actionGetUrl(Context& ctx, Step& s);
    void actionWaitForFrame(Context& ctx, Step& s);
    void actionWaitForFrame2(Context& ctx, Step& s);
    void actionSetTarget(Context& ctx, Step& s);
    void actionGotoLabel(Context& ctx, Step& s);
    void actionGotoFrame2(Context& ctx, Step& s);
    void actionCall(Context& ctx, Step& s);
    // Operators
    void actionAdd(Context& ctx, Step& s);
    void actionSubtract(Context& ctx, Step& s);
    void actionMultiply(Context& ctx, Step& s);
    void actionDivide(Context& ctx, Step& s);
    void actionEquals(Context& ctx, Step& s);
    void actionLess(Context& ctx, Step& s);
    void actionAnd(Context& ctx, Step& s);
    void actionOr(Context& ctx, Step& s);
    void actionNot(Context& ctx, Step& s);
    void actionStringEquals(Context& ctx, Step& s);
    void actionStringLength(Context& ctx, Step& s);
    void actionStringExtract(Context& ctx, Step& s);
    void actionToInteger(Context& ctx, Step& s);
    void actionStringAdd(Context& ctx, Step& s);
    void actionStringLess(Context& ctx, Step& s);
    void actionCharToAscii(Context& ctx, Step& s);
    void actionAsciiToChar(Context& ctx, Step& s);
    void actionModulo(Context& ctx, Step& s);
    void actionAdd2(Context& ctx, Step& s);
    void actionLess2(Context& ctx, Step& s);
    void actionGreater(Context& ctx, Step& s);
    void actionEquals2(Context& ctx, Step& s);
    void actionStrictEquals(Context& ctx, Step& s);
    void actionStringGreater(Context& ctx, Step& s);
    void actionToNumber(Context& ctx, Step& s);
    void actionToString(Context& ctx, Step& s);
    void actionIncrement(Context& ctx, Step& s);
    void actionDecrement(Context& ctx, Step& s);
    void actionBitAnd(Context& ctx, Step& s);
    // Objects
    void actionPop(Context& ctx, Step& s);
    void actionGetVariable(Context& ctx, Step& s);
    void actionSetVariable(Context& ctx, Step& s);
    void actionCastOp(Context& ctx, Step& s);
    void actionImplementsOp(Context& ctx, Step& s);
    void actionDelete(Context& ctx, Step& s);
    void actionDelete2(Context& ctx, Step& s);
    void actionDefineLocal(Context& ctx, Step& s);
    void actionDefineLocal2(Context& ctx, Step& s);
    void actionInitArray(Context& ctx, Step& s);
    void actionInitObject(Context& ctx, Step& s);
    void actionTypeOf(Context& ctx, Step& s);
    void actionEnumerate(Context& ctx, Step& s);
    void actionPushDuplicate(Context& ctx, Step& s);
    void actionStackSwap(Context& ctx, Step& s);
    void actionGetMember(Context& ctx, Step& s);
    void actionSetMember(Context& ctx, Step& s);
    void actionInstanceOf(Context& ctx, Step& s);
    void actionExtends(Context& ctx, Step& s);
    void actionStoreRegister(Context& ctx, Step& s);
    void actionConstantPool(Context& ctx, Step& s);
    void actionPush(Context& ctx, Step& s);
    // Functions
    void actionThrow(Context& ctx, Step& s);
    void actionCallFunction(Context& ctx, Step& s);
    void actionReturn(Context& ctx, Step& s);
    void actionNewObject(Context& ctx, Step& s);
    void actionCallMethod(Context& ctx, Step& s);
    void actionDefineFunction2(Context& ctx, Step& s);
    void actionTry(Context& ctx, Step& s);
    void actionWith(Context& ctx, Step& s);
    void actionJump(Context& ctx, Step& s);
    void actionIf(Context& ctx, Step& s);

    void installBuiltins();
    // Runs a script from outside the interpreter: an uncaught throw is logged, an abort ends it.
    void guarded(const std::function<void()>& script);

    Value getVariableIn(Context& ctx, const std::string& name);
    void setVariableIn(Context& ctx, const std::string& name, const Value& v);
    // Splits "a.b:c" style names into the object the path names and the last name.
    bool resolvePath(Context& ctx, const std::string& path, Value& owner, std::string& last);
    Value resolveTarget(Context& ctx, const std::string& path);
    bool resolveDotted(Context& ctx, const std::string& path, Value& owner, std::string& last,
                       bool forWrite);
    bool hasMember(const Value& target, const std::string& name);
    Value lookupScope(Context& ctx, const std::string& name, bool& found);
    Clip* clipOf(const Value& v) const;
    Value getClipProperty(Clip& clip, int index);
    std::optional<Value> textBoxProperty(const TextBox& box, const std::string& name);
    bool setTextBoxProperty(TextBox& box, const std::string& name, const Value& v);
    void setClipProperty(Clip& clip, int index, const Value& v);
    // home: the object that held the function (its class's prototype), which super starts above
    Value callFunction(Object* fn, const Value& self, std::vector<Value>& args, Clip* target,
                       Object* home = nullptr);
    void setPrototype(Object* o, const Value& proto);
    // The value an assignment stores: what the property's watcher returns, if it has one.
    Value watched(Object* o, const std::string& name, const Value& v);
    bool isInstanceOf(const Value& obj, const Value& ctor);
    Value makeSuper(const Value& self, Object* home);
    Value construct(const Value& ctor, std::vector<Value>& args);
    Value compareLess(const Value& a, const Value& b);
    bool looseEquals(const Value& a, const Value& b);
    Value add2(const Value& a, const Value& b);

    MoviePlayer& player_;
    Heap& heap_;
    int version_;
    Object* global_ = nullptr;
    Object* objectProto_ = nullptr;
    Object* functionProto_ = nullptr;
    Object* arrayProto_ = nullptr;
    Object* clipProto_ = nullptr;
    Object* stringProto_ = nullptr;
    Object* numberProto_ = nullptr;
    Object* booleanProto_ = nullptr;
    std::map<uint16_t, Object*> classes_;  // by character id
    size_t steps_ = 0;
    size_t textBytes_ = 0;
    size_t scriptStart_ = 0;  // steps_ when the running script began
    int callDepth_ = 0;
    std::chrono::steady_clock::time_point started_;

    friend void installGlobals(Avm1& vm);
};

}  // namespace tavo::movie
