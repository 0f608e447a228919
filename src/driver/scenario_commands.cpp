// The commands of the scenario language: what each does to the host.
#include <cstdint>
#include <utility>

#include "driver/scenario_call.h"
#include "driver/scenario_verbs.h"
#include "driver/scene_dump.h"

namespace tw {

namespace {
constexpr double kMaxFrames = 1e8;  // a guard against a wait that would never end

// An empty reason means success and stays empty; only a real reason gets the prefix.
std::string failedBecause(const std::string& why) { return why.empty() ? why : "error: " + why; }

std::string launch(ScenarioCall& cx) { return failedBecause(cx.host.launch()); }

std::string relaunch(ScenarioCall& cx) { return failedBecause(cx.host.relaunch()); }

std::string load(ScenarioCall& cx) {
    std::string name;
    // A bare word cannot hold a blank, so neither can a screen name given here.
    if (auto e = cx.bare(1, name); !e.empty()) return e;
    return failedBecause(cx.host.load(name));
}

std::string frameTime(ScenarioCall& cx) {
    double s = 0;
    if (auto e = cx.seconds(1, s); !e.empty()) return e;
    if (s > 3600) return "error: a frame longer than an hour";
    // Written through the reference in the call, so it outlives this command and sets the duration
    // for later frame and wait commands.
    cx.frameTime = float(s);
    return {};
}

std::string frames(ScenarioCall& cx) {
    long long count = 1;
    // Without a count the initial 1 stands; an explicit 0 is accepted and runs nothing.
    if (cx.size() == 2)
        if (auto e = cx.integer(1, 0, (long long)kMaxFrames, count); !e.empty()) return e;
    // The app may end during any frame, so this is tested before each one. Frames left over are
    // dropped and the command still succeeds.
    for (long long i = 0; i < count && !cx.host.ended(); ++i) cx.host.runFrame(cx.frameTime);
    return {};
}

std::string wait(ScenarioCall& cx) {
    double s = 0;
    if (auto e = cx.seconds(1, s); !e.empty()) return e;
    // Returns before the frame time is looked at, so a wait of 0 succeeds even after dt 0.
    if (s == 0) return {};
    // A frame time of 0 would make the estimate below infinite and report the wrong reason.
    if (cx.frameTime <= 0) return "error: wait needs a frame time above 0 (dt)";
    // An estimate made before any frame runs: 10 seconds at 1/64 is 640 frames, while 1e7 seconds
    // would be 6.4e8 and is refused.
    if (s / cx.frameTime > kMaxFrames) return "error: that would take more than 1e8 frames";
    // The end is set on the engine's clock, not as a number of frames, so the last frame may pass
    // it: at a frame time of 0.0625, waiting 0.1 takes two frames if each adds its full time.
    double end = cx.host.engine().time() + s;
    while (!cx.host.ended() && cx.host.engine().time() < end) cx.host.runFrame(cx.frameTime);
    return {};
}

// A handler target is turned into the button bound to it, while an object target must be a button
// itself. Both then go through the same host tap.
std::string tap(ScenarioCall& cx) {
    Target t;
    if (auto e = cx.target(1, t); !e.empty()) return e;
    Object* button = nullptr;
    if (t.kind == Target::Handler) {
        button = findBoundButton(cx.host.engine(), *t.component, t.member);
        if (!button) return "error: no button is bound to " + cx.w(1);
    } else if (t.kind == Target::ObjectTarget) {
        button = t.object;
        if (!button->button) return "error: " + cx.w(1) + " is not a button";
    } else {
        return "error: " + cx.w(1) + " is a plain field, not a handler or a button";
    }
    cx.host.tap(*button);
    return {};
}

std::string type(ScenarioCall& cx) {
    Target t;
    std::string text;
    if (auto e = cx.target(1, t); !e.empty()) return e;
    // Holds for an object target; a handler target replaces it with the bound field, and other
    // kinds return before it is used.
    Object* field = t.object;
    if (t.kind == Target::Handler) {
        field = findBoundField(cx.host.engine(), *t.component, t.member);
        if (!field) return "error: no input field is bound to " + cx.w(1);
    } else if (t.kind != Target::ObjectTarget) {
        return "error: " + cx.w(1) + " is a plain field, not a handler or an input field";
    }
    if (!field->inputField) return "error: " + cx.w(1) + " is not an input field";
    // Read after the target has been checked, so a wrong target is reported ahead of a bad escape.
    if (auto e = cx.text(2, text); !e.empty()) return e;
    cx.host.type(*field, text);
    return {};
}

// One command only holds or only releases the key, so a full press takes two.
std::string key(ScenarioCall& cx) {
    bool down = false;
    if (cx.at(1).quoted || cx.w(1) != "escape") return "error: the only key is escape, got " + cx.w(1);
    if (auto e = cx.choice(2, "down", "up", down); !e.empty()) return e;
    cx.host.setKey("escape", down);
    return {};
}

// Three verbs share this function and the first word tells them apart. The last branch serves
// device, the only one of the three whose host call can return a reason for failure.
std::string onOff(ScenarioCall& cx) {
    bool on = false;
    if (auto e = cx.choice(1, "on", "off", on); !e.empty()) return e;
    const std::string& verb = cx.w(0);
    if (verb == "network") cx.host.setNetwork(on);
    else if (verb == "focus") cx.host.setFocus(on);
    else return failedBecause(cx.host.setDevice(on));
    return {};
}

// Both sides are checked before the host is called, so a bad height leaves the size unchanged. The
// range also makes the casts to int lossless.
std::string screenSize(ScenarioCall& cx) {
    long long wpx = 0, hpx = 0;
    if (auto e = cx.integer(1, 1, 8192, wpx); !e.empty()) return e;
    if (auto e = cx.integer(2, 1, 8192, hpx); !e.empty()) return e;
    return failedBecause(cx.host.setScreenSize(int(wpx), int(hpx)));
}

std::string advertEvent(ScenarioCall& cx) {
    static const std::pair<const char*, AdEvent> kEvents[] = {
        {"loaded", AdEvent::Loaded},   {"failed", AdEvent::Failed}, {"impression", AdEvent::Impression},
        {"clicked", AdEvent::Clicked}, {"closed", AdEvent::Closed}, {"destroyed", AdEvent::Destroyed}};
    const std::size_t n = cx.size();
    if (cx.at(1).quoted) return cx.usage();
    const AdEvent* event = nullptr;
    for (auto& [name, ev] : kEvents)
        if (cx.w(1) == name) event = &ev;
    if (!event) return "error: unknown advert event " + cx.w(1);
    // The index where the optional number may stand: 2, or 3 after failed, whose error text comes
    // first.
    std::size_t next = 2;
    std::string error;
    if (*event == AdEvent::Failed) {
        if (n < 3) return cx.usage();
        if (auto e = cx.text(2, error); !e.empty()) return e;
        next = 3;
    }
    // The table row sets no upper limit, so extra words are caught here: "ad loaded 3 4" has four
    // words where at most three fit.
    if (n > next + 1) return cx.usage();
    // 0 asks for the newest advert and -1 for all of them. Typed numbers start at 1, so neither
    // value can be entered directly.
    long long number = 0;
    if (n == next + 1) {
        if (!cx.at(next).quoted && cx.w(next) == "*") number = -1;
        else if (auto e = cx.integer(next, 1, 1000000000, number); !e.empty()) return e;
    }
    return failedBecause(cx.host.adEvent(*event, error, int(number)));
}

std::string setPref(ScenarioCall& cx) {
    std::string type, key;
    if (cx.w(1) != "set") return cx.usage();
    if (auto e = cx.bare(2, type); !e.empty()) return e;
    if (auto e = cx.key(3, key); !e.empty()) return e;
    if (type == "int") {
        long long v = 0;
        // The limits are those of the stored type, so the cast below cannot change the value;
        // 2147483648 is refused.
        if (auto e = cx.integer(4, INT32_MIN, INT32_MAX, v); !e.empty()) return e;
        cx.host.prefs().setInt(key, std::int32_t(v));
    } else if (type == "string") {
        std::string v;
        // The value must be quoted even when it is a number, as in pref set string KEY "5".
        if (auto e = cx.text(4, v); !e.empty()) return e;
        cx.host.prefs().setString(key, v);
    } else {
        return "error: a preference is int or string, got " + type;
    }
    return {};
}

std::string clearJournal(ScenarioCall& cx) {
    if (cx.w(1) != "clear") return cx.usage();
    cx.host.journal().clear();
    return {};
}

std::string screenshot(ScenarioCall& cx) {
    std::string path;
    // Read as a key so that a path with blanks can be given in quotes.
    if (auto e = cx.key(1, path); !e.empty()) return e;
    std::string why = cx.host.screenshot(path);
    return why.empty() ? why : "error: screenshot " + path + ": " + why;
}

std::string dump(ScenarioCall& cx) {
    // Calling an empty std::function throws, so without a printer the command does nothing and
    // succeeds.
    if (cx.print) cx.print(dumpState(cx.host));
    return {};
}

// The two numbers in a row are the fewest and most words after the verb. The functions index words
// without checking the count, so the minimum must cover the highest index they read
// unconditionally: type reads word 2 and needs 2. A name with bars lists verbs that share one row.
constexpr ScenarioVerb kCommands[] = {
    {"launch", "launch", "load the launch screen, store as it is", 0, 0, launch},
    {"relaunch", "relaunch", "end the run, keep the store, launch again", 0, 0, relaunch},
    {"load", "load NAME", "load screen NAME (at the end of the next frame)", 1, 1, load},
    {"dt", "dt SECONDS", "frame duration from here on (default 1/60)", 1, 1, frameTime},
    {"frame", "frame [N]", "run N frames (default 1)", 0, 1, frames},
    {"wait", "wait SECONDS", "run frames until SECONDS of engine time have passed", 1, 1, wait},
    {"tap", "tap TARGET", "click a button, or the one bound to a handler", 1, 1, tap},
    {"type", "type TARGET \"TEXT\"", "set an input field's text, as the user would", 2, 2, type},
    {"key", "key escape down|up", "hold or release a key", 2, 2, key},
    {"network|focus|device", "network|focus|device on|off",
     "network reachable, app focused, on a device (off: desktop)", 1, 1, onOff},
    {"screen-size", "screen-size W H", "the screen in pixels, 1..8192 each way", 2, 2, screenSize},
    {"ad", "ad loaded|impression|clicked|closed|destroyed [N|*] or ad failed \"ERROR\" [N|*]",
     "the SDK reports this for interstitial N (default the newest; * all so far)", 1, kAnyArgs, advertEvent},
    {"pref", "pref set int KEY VALUE | pref set string KEY \"TEXT\"", "store a preference", 4, 4, setPref},
    {"journal", "journal clear", "forget the journal so far", 1, 1, clearJournal},
    {"screenshot", "screenshot FILE.png", "write the software-rendered frame", 1, 1, screenshot},
    {"dump", "dump", "print the whole state as one line of JSON", 0, 0, dump},
};
}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole
// program.
std::span<const ScenarioVerb> scenarioCommands() { return kCommands; }

}  // namespace tw
