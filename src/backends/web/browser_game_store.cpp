/*
 * Keeps the games in one vector ordered by id and turns each live change into a JSON event for the
 * sink. The load* calls rebuild that vector from stored events and send nothing, while begin,
 * press, end, remove and setResult change it and send. open_ is the id of the game being recorded,
 * zero for none, and decides whether press and end do anything. Both paths share nextId_, so the
 * replay has to finish before the first begin if new ids are to clear the stored ones.
 */
#include "backends/web/browser_game_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "backends/web/js_imports.h"

namespace tw {

namespace {

// The pointer is good just for the length of this call, since callers pass temporary strings.
void toPage(const std::string& json) { tw_js_record(json.c_str()); }

// A JSON string, for the page to parse.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    // Unsigned on purpose: as a signed char, a UTF-8 byte of 0x80 or more could be negative, pass
    // the test for control characters and be escaped as garbage.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Wall-clock time, so that start times from different visits can be compared.
std::int64_t nowUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string entryJson(std::int64_t game, const record::Press& press) {
    // Moves as they always were; a correction or the flag's move as an event of its own.
    const char* event = press.kind == record::EntryKind::Move ? "press" : record::kindName(press.kind);
    // Each field brings its own leading comma, which is why the event has to be written first.
    // Names go in unescaped and must be plain literals.
    auto field = [](const char* name, std::int64_t value) {
        return std::string(",\"") + name + "\":" + std::to_string(value);
    };
    return std::string("{\"event\":\"") + event + "\"" + field("game", game) + field("side", press.side) +
           field("ply", press.ply) + field("usedMs", press.usedMs) + field("clockMs", press.clockMs) +
           field("addedMs", press.addedMs) + field("periods", press.periods) + field("movesLeft", press.movesLeft) +
           field("clockBeforeMs", press.clockBeforeMs) + field("movesBefore", press.movesBefore) +
           field("movesAfter", press.movesAfter) + "}";
}

// A null sink falls back to the page's, so send can call sink_ without a check.
BrowserGameStore::BrowserGameStore(Sink sink) : sink_(sink ? sink : toPage) {}

void BrowserGameStore::send(const std::string& json) const { sink_(json); }

// The pointer goes into games_ and dies with the next insert, push_back or erase: use it before
// the vector changes.
record::Game* BrowserGameStore::find(std::int64_t id) {
    // The newest first: it takes the presses and most of what is read back.
    if (!games_.empty() && games_.back().id == id) return &games_.back();
    for (record::Game& g : games_)
        if (g.id == id) return &g;
    return nullptr;
}

// Keeps nextId_ above every id met, in whatever order they come: from 1, seen(5) gives 6 and
// seen(3) then leaves it at 6.
void BrowserGameStore::seen(std::int64_t id) { nextId_ = std::max(nextId_, id + 1); }

void BrowserGameStore::loadStart(std::int64_t id, std::int64_t startedUnixMs, const RecordedStart& start) {
    seen(id);
    // Zero is open_'s mark for no game, so it can't be an id. A second start for a known id is
    // dropped and the first one stands.
    if (id <= 0 || find(id)) return;
    record::Game g;
    g.id = id;
    g.startedUnixMs = startedUnixMs;
    g.type = start.type;
    g.control = start.control;
    g.white = start.white;
    g.black = start.black;
    g.result = "*";
    g.reason = "interrupted";  // until its end is read
    // In the order of their ids, which is the order they began: the page
    // folds an ended game's events into one row at the log's end.
    auto at = std::find_if(games_.begin(), games_.end(), [id](const record::Game& o) { return o.id > id; });
    // With games 3 and 8 held, a start for 5 goes in before 8. The highest id stays at the back,
    // which find's shortcut and lastId rely on.
    games_.insert(at, std::move(g));
}

void BrowserGameStore::loadEntry(std::int64_t id, const record::Press& press) {
    record::Game* g = find(id);
    // An entry whose game is unknown, or already removed by an earlier event, is dropped.
    if (!g) return;
    g->presses.push_back(press);
    // The highest ply among the moves, not the number of entries: plies 1 and 2, a correction,
    // then ply 3 make four entries and a pressCount of 3.
    if (press.kind == record::EntryKind::Move) g->pressCount = std::max(g->pressCount, press.ply);
}

void BrowserGameStore::loadEnd(std::int64_t id, const std::string& result, const std::string& reason) {
    if (record::Game* g = find(id)) {
        g->result = result;
        g->reason = reason;
    }
}

void BrowserGameStore::loadRemove(std::int64_t id) {
    // Counted even when no such game is held, so a deleted game's id stays used although nothing
    // else of it may be left.
    seen(id);
    games_.erase(std::remove_if(games_.begin(), games_.end(), [id](const record::Game& g) { return g.id == id; }),
                 games_.end());
}

void BrowserGameStore::begin(const RecordedStart& start) {
    // A game still open is closed first, so its end event reaches the sink before the new game's
    // start.
    if (inGame()) end("*", "closed");
    record::Game g;
    g.id = nextId_++;
    g.startedUnixMs = nowUnixMs();
    g.type = start.type;
    g.control = start.control;
    g.white = start.white;
    g.black = start.black;
    g.result = "*";
    g.reason = "playing";
    open_ = g.id;
    // The event is built from g before the move below empties its strings.
    send("{\"event\":\"start\",\"game\":" + std::to_string(g.id) + ",\"startedMs\":" +
         std::to_string(g.startedUnixMs) + ",\"type\":" + quoted(g.type) + ",\"control\":" + quoted(g.control) +
         ",\"white\":" + quoted(g.white) + ",\"black\":" + quoted(g.black) + "}");
    games_.push_back(std::move(g));
}

void BrowserGameStore::press(const record::Press& press) {
    record::Game* g = open_ ? find(open_) : nullptr;
    if (!g) return;
    g->presses.push_back(press);
    if (press.kind == record::EntryKind::Move) g->pressCount = std::max(g->pressCount, press.ply);
    send(entryJson(open_, press));
}

void BrowserGameStore::end(const std::string& result, const std::string& reason) {
    // open_ is zero after the first end, so a second call changes nothing and sends no second
    // event.
    if (!open_) return;
    const std::int64_t id = open_;
    open_ = 0;
    if (record::Game* g = find(id)) {
        g->result = result;
        g->reason = reason;
    }
    send("{\"event\":\"end\",\"game\":" + std::to_string(id) + ",\"result\":" + quoted(result) +
         ",\"reason\":" + quoted(reason) + "}");
}

std::string BrowserGameStore::trouble() const {
    return trouble_.empty() ? std::string() : "The record is not being saved: " + trouble_;
}

std::vector<record::Game> BrowserGameStore::list(int offset, int limit) {
    return newestFirstPage(games_, offset, limit);
}

std::optional<record::Game> BrowserGameStore::load(std::int64_t id) {
    // A copy, which later presses neither alter nor invalidate.
    if (record::Game* g = find(id)) return *g;
    return std::nullopt;
}

bool BrowserGameStore::remove(std::int64_t id) {
    // removeError_ speaks of the latest call alone; a successful one leaves it empty.
    removeError_.clear();
    if (!find(id)) {
        removeError_ = "There is no such game";
        return false;
    }
    if (id == open_) {
        removeError_ = "This game is being played: it can be deleted once it has ended";
        return false;
    }
    // The same erase the replay uses, so memory now matches what the event below will rebuild at
    // the next start.
    loadRemove(id);
    send("{\"event\":\"remove\",\"game\":" + std::to_string(id) + "}");
    return true;
}

bool BrowserGameStore::setResult(std::int64_t id, const std::string& result, const std::string& reason) {
    record::Game* g = find(id);
    // The game in progress is refused: its own end would overwrite whatever was set here.
    if (!g || id == open_) return false;
    g->result = result;
    g->reason = reason;
    // Read back as the game's end: the last one stored is the one that holds.
    send("{\"event\":\"end\",\"game\":" + std::to_string(id) + ",\"result\":" + quoted(result) +
         ",\"reason\":" + quoted(reason) + "}");
    return true;
}

}  // namespace tw
