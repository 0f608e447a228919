#include "backends/web/accessibility_mirror.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "backends/web/mirror_import.h"

namespace tw {

namespace {

bool contains(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// "moregames" -> "More games"; "wifi-off" -> "Wifi off".
std::string spoken(std::string name) {
    if (name == "moregames") name = "more games";
    if (name == "googleplus") name = "google plus";
    for (char& c : name)
        if (c == '-' || c == '_') c = ' ';
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string shownText(const DrawItem& item) {
    if (item.object->inputField) return item.fieldText;
    return item.object->label ? item.text : std::string();
}

void appendJsonText(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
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

std::vector<MirrorNode> mirrorNodes(const Engine& engine, const std::vector<DrawItem>& items) {
    (void)engine;
    std::vector<MirrorNode> nodes;
    std::vector<ObjectId> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!item.control || item.control != item.id) continue;
        if (std::find(seen.begin(), seen.end(), item.id) != seen.end()) continue;
        seen.push_back(item.id);
        // The topmost item taking a hit at the centre must be this control's.
        const int cx = item.box.x + item.box.w / 2, cy = item.box.y + item.box.h / 2;
        const DrawItem* top = nullptr;
        for (const DrawItem& other : items)
            if (other.blocks && contains(other.box, cx, cy)) top = &other;
        if (!top || top->control != item.id || item.box.w <= 0 || item.box.h <= 0) continue;
        MirrorNode node;
        node.id = item.id;
        node.box = item.box;
        const Object& o = *item.object;
        node.role = o.inputField ? MirrorNode::Role::Field : MirrorNode::Role::Button;
        node.disabled = o.button && !o.button->interactable;
        for (const DrawItem& part : items) {
            if (part.control != item.id) continue;
            const std::string text = shownText(part);
            if (text.empty()) continue;
            if (!node.label.empty()) node.label += ' ';
            node.label += text;
        }
        if (node.label.empty()) {
            for (const DrawItem& part : items)
                if (part.control == item.id && part.object->image && !part.object->image->picture.empty()) {
                    node.label = spoken(part.object->image->picture);
                    break;
                }
        }
        if (node.label.empty()) node.label = spoken(o.name());
        nodes.push_back(std::move(node));
    }
    for (const DrawItem& item : items) {
        if (item.control || !item.object->label || item.text.empty()) continue;
        MirrorNode node;
        node.id = item.id;
        node.role = MirrorNode::Role::Text;
        node.label = item.text;
        node.box = item.box;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::string flagAnnouncement(const std::vector<DrawItem>& items, std::vector<ObjectId>& flagsShown) {
    std::vector<ObjectId> now;
    std::string said;
    for (const DrawItem& item : items) {
        // A flag panel ("Flag") says who lost on time in its text.
        const Object* panel = item.object->parent();
        if (!item.object->label || item.text.empty() || !panel || panel->name().rfind("Flag", 0) != 0) continue;
        now.push_back(item.id);
        if (std::find(flagsShown.begin(), flagsShown.end(), item.id) == flagsShown.end()) said = item.text;
    }
    flagsShown = std::move(now);
    return said;
}

std::string mirrorJson(const std::vector<MirrorNode>& nodes, const std::string& announce) {
    std::string out = "{\"nodes\":[";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const MirrorNode& n = nodes[i];
        if (i) out += ',';
        out += "{\"id\":" + std::to_string(n.id) + ",\"role\":\"";
        out += n.role == MirrorNode::Role::Button ? "button" : n.role == MirrorNode::Role::Field ? "field" : "text";
        out += "\",\"label\":";
        appendJsonText(out, n.label);
        out += ",\"x\":" + std::to_string(n.box.x) + ",\"y\":" + std::to_string(n.box.y) +
               ",\"w\":" + std::to_string(n.box.w) + ",\"h\":" + std::to_string(n.box.h) +
               ",\"disabled\":" + (n.disabled ? "true" : "false") + "}";
    }
    out += "],\"announce\":";
    appendJsonText(out, announce);
    out += "}";
    return out;
}

void AccessibilityMirror::update(const Engine& engine, const std::vector<DrawItem>& drawn) {
    // The last layout may name objects a handler has destroyed since.
    std::vector<DrawItem> items;
    items.reserve(drawn.size());
    for (const DrawItem& item : drawn)
        if (item.object && engine.find(item.id) == item.object) items.push_back(item);
    const std::string announce = flagAnnouncement(items, flagsShown_);
    std::string json = mirrorJson(mirrorNodes(engine, items), announce);
    if (json == last_ && announce.empty()) return;
    last_ = std::move(json);
    tw_js_mirror(last_.c_str());
}

}  // namespace tw
