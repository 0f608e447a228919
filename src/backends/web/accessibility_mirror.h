// The scene as the page's accessibility tree sees it. The canvas is one
// picture to a screen reader, so after each frame the page is handed (only
// when something changed) the controls a tap could reach, each with its
// label and box, every text shown (the clocks' figures among them), and a
// sentence for the polite live region when a flag falls. The page's
// web/site/mirror.js keeps real elements in step with it.
#pragma once

#include <string>
#include <vector>

#include "backends/render/scene_layout.h"
#include "engine/engine.h"

namespace tw {

struct MirrorNode {
    enum class Role { Button, Field, Text };
    ObjectId id = 0;
    Role role = Role::Text;
    std::string label;
    SDL_Rect box{};         // device pixels
    bool disabled = false;  // a button shown but not taking taps now
};

// What a tap could reach (items whose objects all live): each control whose box's centre is not covered
// by another item that takes the hit, labelled by the texts drawn on it (or
// its picture's name, or its object's name); then every other text drawn.
std::vector<MirrorNode> mirrorNodes(const Engine& engine, const std::vector<DrawItem>& items);

// The text of a flag panel ("Flag...") shown now and not in the last frame
// ("" when none); flagsShown carries what the last frame showed.
std::string flagAnnouncement(const std::vector<DrawItem>& items, std::vector<ObjectId>& flagsShown);

class AccessibilityMirror {
public:
    // After a frame: hands the page the scene's description if it changed.
    void update(const Engine& engine, const std::vector<DrawItem>& items);
    // The last description handed over (JSON: {"nodes":[...],"announce":"..."}).
    const std::string& last() const { return last_; }

private:
    std::string last_;
    std::vector<ObjectId> flagsShown_;
};

// The nodes and an announcement as the JSON the page reads.
std::string mirrorJson(const std::vector<MirrorNode>& nodes, const std::string& announce);

}  // namespace tw
