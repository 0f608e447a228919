/*
 * Turns each frame's draw list into a JSON description of the controls and texts on screen and
 * hands it to the page. update() drives it: it drops items whose objects are gone, gathers the
 * sentences to say, builds the nodes, finds a spot for the page's controls and compares the result
 * with the previous scene. Between frames, announce() and setPageControls() only store what the
 * next update() will use.
 */
#include "backends/web/accessibility_mirror.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "backends/web/control_spot.h"
#include "backends/web/mirror_import.h"

namespace tw {

namespace {

// "moregames" -> "More games"; "wifi-off" -> "Wifi off".
std::string spoken(std::string name) {
    if (name == "moregames") name = "more games";
    if (name == "googleplus") name = "google plus";
    for (char& c : name)
        if (c == '-' || c == '_') c = ' ';
    // The cast matters because std::toupper is undefined for negative values, which a plain char
    // above 127 can be.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Escapes just what JSON requires, so UTF-8 text passes through unchanged. The loop variable is
// unsigned because as signed chars those bytes would be negative and fall into the
// control-character branch.
void appendJsonText(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // A backslash, u, four digits and the ending NUL take 7 bytes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

}  // namespace

// Two passes: controls first, then texts belonging to no control. A control is tested at the
// middle of its box, so one of 100 x 40 at (10, 20) is tried at (60, 40) and left out if something
// else is hit there.
std::vector<MirrorNode> mirrorNodes(const Engine& engine, const std::vector<DrawItem>& items) {
    std::vector<MirrorNode> nodes;
    std::vector<ObjectId> seen;
    for (const DrawItem& item : items) {
        // An item whose control is its own id stands for the control itself; others with that
        // control id are parts of it. The engine lookup comes before the object is dereferenced,
        // since the pointer may be stale.
        if (!item.control || item.control != item.id || !item.object || engine.find(item.id) != item.object) continue;
        const Object& o = *item.object;
        if (!o.button && !o.inputField) continue;
        if (std::find(seen.begin(), seen.end(), item.id) != seen.end()) continue;
        // Noted before the reach test, so only the first item of an object that passes the checks
        // above decides whether it is listed.
        seen.push_back(item.id);
        // Reachable: a tap at its middle goes to it, as the window's own hit test says.
        if (item.box.w <= 0 || item.box.h <= 0 ||
            hitTest(items, item.box.x + item.box.w / 2, item.box.y + item.box.h / 2) != item.id)
            continue;
        MirrorNode node;
        node.id = item.id;
        node.box = item.box;
        node.role = o.inputField ? MirrorNode::Role::Field : MirrorNode::Role::Button;
        node.disabled = o.button && !o.button->interactable;
        if (o.inputField) {
            node.label = o.inputField->text.empty() ? o.inputField->placeholder : o.inputField->text;
        } else {
            // Joins the control's texts in paint order: "Play" and "5 min" give "Play 5 min".
            for (const DrawItem& part : items) {
                if (part.control != item.id || !part.object || !part.object->label || part.text.empty()) continue;
                if (!node.label.empty()) node.label += ' ';
                node.label += part.text;
            }
        }
        // Also reached by a field with neither text nor placeholder. The first part with a picture
        // wins.
        if (node.label.empty()) {
            for (const DrawItem& part : items)
                if (part.control == item.id && part.object && part.object->image &&
                    !part.object->image->picture.empty()) {
                    node.label = spoken(part.object->image->picture);
                    break;
                }
        }
        if (node.label.empty()) node.label = spoken(o.name());
        nodes.push_back(std::move(node));
    }
    // Reads item.object without asking the engine, so the caller must pass live items, as update()
    // does.
    for (const DrawItem& item : items) {
        if (item.control || !item.object || !item.object->label || item.text.empty() || item.opacity <= 0.05f)
            continue;
        MirrorNode node;
        node.id = item.id;
        node.role = MirrorNode::Role::Text;
        node.label = item.text;
        node.box = item.box;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Every item needs a live object, since its parent is read at once. If several flags appear in one
// frame, the last in paint order is returned.
std::string flagAnnouncement(const std::vector<DrawItem>& items, std::vector<ObjectId>& flagsShown) {
    std::vector<ObjectId> now;
    std::string said;
    for (const DrawItem& item : items) {
        // A flag panel ("Flag") says who lost on time in its text.
        const Object* panel = item.object->parent();
        // rfind with position 0 tests the start of the name: "FlagLeft" matches, "RedFlag" does
        // not.
        if (!item.object->label || item.text.empty() || !panel || panel->name().rfind("Flag", 0) != 0) continue;
        now.push_back(item.id);
        if (std::find(flagsShown.begin(), flagsShown.end(), item.id) == flagsShown.end()) said = item.text;
    }
    // Replaced rather than added to, so a flag that disappears and comes back is announced again.
    flagsShown = std::move(now);
    return said;
}

std::string mirrorJson(const std::vector<MirrorNode>& nodes, const std::string& announce,
                       const std::optional<SDL_Rect>& free) {
    // Writes the four members without braces, so they can sit among a node's other members or be
    // wrapped alone for the free spot.
    auto box = [](const SDL_Rect& r) {
        return "\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) + ",\"w\":" + std::to_string(r.w) +
               ",\"h\":" + std::to_string(r.h);
    };
    std::string out = "{\"nodes\":[";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const MirrorNode& n = nodes[i];
        if (i) out += ',';
        out += "{\"id\":" + std::to_string(n.id) + ",\"role\":\"";
        out += n.role == MirrorNode::Role::Button ? "button" : n.role == MirrorNode::Role::Field ? "field" : "text";
        out += "\",\"label\":";
        appendJsonText(out, n.label);
        out += "," + box(n.box) + ",\"disabled\":" + (n.disabled ? "true" : "false") + "}";
    }
    out += "],\"announce\":";
    appendJsonText(out, announce);
    out += ",\"free\":" + (free ? "{" + box(*free) + "}" : std::string("null")) + "}";
    return out;
}

void AccessibilityMirror::announce(const std::string& sentence) {
    // An empty sentence must not count as something to say, or it could add a stray space to the
    // queue.
    if (sentence.empty()) return;
    if (!pending_.empty()) pending_ += ' ';
    pending_ += sentence;
}

void AccessibilityMirror::setPageControls(int w, int h) {
    controlsW_ = w;
    controlsH_ = h;
    // Makes the next update() hand over a description even if the scene comes out the same.
    placeAgain_ = true;
}

void AccessibilityMirror::update(const Engine& engine, const std::vector<DrawItem>& drawn, int width, int height) {
    // The last layout may name objects a handler has destroyed since.
    std::vector<DrawItem> items;
    items.reserve(drawn.size());
    for (const DrawItem& item : drawn)
        if (item.object && engine.find(item.id) == item.object) items.push_back(item);
    // Has to run on every frame, before the early return below, because it also records which
    // flags are showing.
    std::string announce = flagAnnouncement(items, flagsShown_);
    if (!pending_.empty()) announce = announce.empty() ? pending_ : announce + ' ' + pending_;
    pending_.clear();
    const std::vector<MirrorNode> nodes = mirrorNodes(engine, items);
    const std::optional<SDL_Rect> free = pageControlSpot(items, width, height, controlsW_, controlsH_);
    // Built without the sentence so that it serves as the comparison key. Otherwise the frame
    // after an announcement would differ from it and be sent again.
    std::string scene = mirrorJson(nodes, "", free);
    if (scene == lastScene_ && announce.empty() && !placeAgain_) return;
    placeAgain_ = false;
    // Copies scene, so it must come before the move into lastScene_.
    last_ = announce.empty() ? scene : mirrorJson(nodes, announce, free);
    lastScene_ = std::move(scene);
    tw_js_mirror(last_.c_str());
}

}  // namespace tw
