/*
 * Builds the script class Sound and registers it as a global. Its methods play nothing themselves:
 * they keep the attached sound and the volume as properties on the script object and hand
 * SoundCommands to the player. A script has to attach a sound before start has any effect.
 */
#include "movie/player/SoundApi.h"

#include <cmath>

#include "movie/player/MoviePlayer.h"
#include "movie/player/NativeCall.h"

namespace tavo::movie {

namespace {

constexpr const char* kSoundId = "__soundId";
constexpr const char* kVolume = "__volume";

// The event sound a Sound object has attached, or 0.
uint16_t attachedSound(Avm1& vm, const Value& self) {
    if (!self.isObject()) {
        return 0;
    }
    const Object::Property* p = self.o->find(kSoundId, false);
    return p ? uint16_t(vm.toInt32(p->value)) : 0;
}

// Null for id 0, for an id the movie lacks and for a character that is not a sound.
const swf::Sound* soundOf(Avm1& vm, uint16_t id) {
    const swf::Character* c = id ? vm.player().movie().character(id) : nullptr;
    return c ? std::get_if<swf::Sound>(c) : nullptr;
}

// Sets dontEnum to keep the property out of for-in, not the hidden flag: find skips hidden
// properties, so each call would append another copy.
void hide(Object* o, const char* name, const Value& v) {
    if (Object::Property* p = o->find(name, false)) {
        p->value = v;
    } else {
        o->props.push_back({name, v, true});
    }
}

}  // namespace

void installSoundApi(Avm1& vm) {
    Object* proto = vm.newObject();
    // The constructor ignores its arguments and stores nothing, so a new Sound has no attached id
    // and no volume of its own.
    Object* ctor = vm.newNative([](Avm1&, Value, std::vector<Value>&) -> Value { return {}; });
    ctor->props.push_back({"prototype", Value(proto), true});
    proto->props.push_back({"constructor", Value(ctor), true});
    vm.global()->props.push_back({"Sound", Value(ctor), true});

    nativeMethod(vm, proto, "attachSound", [](Avm1& vm, Value self, std::vector<Value>& args) {
        const auto& exports = vm.player().movie().exports;
        std::string name = vm.toString(argAt(args, 0));
        for (const auto& [n, id] : exports) {
            // Names match regardless of case and exports that are not sounds are passed over. The
            // loop runs on, so the last match wins; with no match the earlier attachment stays.
            if (self.isObject() && sameName(n, name, true) && soundOf(vm, id)) {
                hide(self.o, kSoundId, Value(double(id)));
            }
        }
        return Value();
    });
    nativeMethod(vm, proto, "start", [](Avm1& vm, Value self, std::vector<Value>& args) {
        uint16_t id = attachedSound(vm, self);
        if (const swf::Sound* s = soundOf(vm, id)) {
            SoundCommand c;
            c.soundId = id;
            c.sound = s;
            double loops = vm.toNumber(argAt(args, 1));
            // Clamped before the cast to int: 0 becomes 1, 2.9 becomes 2 and 70000 becomes 65535.
            // A NaN or infinite count plays once.
            c.loops = std::isfinite(loops) ? int(std::clamp(loops, 1.0, 65535.0)) : 1;
            vm.player().soundCommand(c);
        }
        return Value();
    });
    nativeMethod(vm, proto, "stop", [](Avm1& vm, Value self, std::vector<Value>& args) {
        SoundCommand c;
        // With no argument and nothing attached, the command stays StopAll and covers the whole
        // movie.
        c.kind = SoundCommand::Kind::StopAll;
        uint16_t id = attachedSound(vm, self);
        if (!argAt(args, 0).isUndefined()) {
            // stop("name"): the sound exported under that name
            id = 0;
            // args[0] exists here, since a missing argument would have read as undefined.
            std::string name = vm.toString(args[0]);
            for (const auto& [n, sid] : vm.player().movie().exports) {
                id = sameName(n, name, true) ? sid : id;
            }
        }
        if (id) {
            c.kind = SoundCommand::Kind::Stop;
            c.soundId = id;
        }
        vm.player().soundCommand(c);
        return Value();
    });
    nativeMethod(vm, proto, "setVolume", [](Avm1& vm, Value self, std::vector<Value>& args) {
        double v = vm.toNumber(argAt(args, 0));
        if (self.isObject() && std::isfinite(v)) {
            SoundCommand c;
            c.kind = SoundCommand::Kind::Volume;
            // 150 becomes 100, -5 becomes 0 and 49.9 becomes 49; getVolume later returns this
            // stored figure, not the script's. A non-finite volume changes nothing.
            c.volume = int(std::clamp(v, 0.0, 100.0));
            hide(self.o, kVolume, Value(double(c.volume)));
            vm.player().soundCommand(c);
        }
        return Value();
    });
    nativeMethod(vm, proto, "getVolume", [](Avm1&, Value self, std::vector<Value>&) {
        // The volume is remembered per Sound object, so one that never set it reports 100 even
        // after another has changed it.
        const Object::Property* p = self.isObject() ? self.o->find(kVolume, false) : nullptr;
        return p ? p->value : Value(100.0);
    });
}

}  // namespace tavo::movie
