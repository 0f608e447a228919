// The scene as the page's accessibility tree sees it, and the one source of
// it. The canvas is one picture to a screen reader, so after each frame the
// page (web/site/mirror.js) is handed, only when something changed, the
// controls a tap could reach, each with its label and box, every text shown
// (the clocks' figures among them), the sentences for the polite live
// region (a flag as its panel appears; whatever the app announces, such as a
// low-time warning), and a clear place for the page's own controls.
// mirror.js keeps real elements in step with it.
#pragma once

#include <optional>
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

// The controls a tap could reach (those whose box's centre hits them, as a
// tap's would), in paint order, labelled by the texts drawn on them (a
// field: its text, else its placeholder; an icon: its picture's name, else
// its object's name); then every other text drawn and not faded out.
// Items whose objects are gone are skipped.
std::vector<MirrorNode> mirrorNodes(const Engine& engine, const std::vector<DrawItem>& items);

// The text of a flag panel ("Flag...") shown now and not in the last frame
// ("" when none); flagsShown carries what the last frame showed.
std::string flagAnnouncement(const std::vector<DrawItem>& items, std::vector<ObjectId>& flagsShown);

// The screen reader's announcer on the web: what it is told is said in the
// next description handed over.
class AccessibilityMirror : public Announcer {
public:
    void announce(const std::string& sentence) override;
    // The size in device pixels of what the page keeps over the canvas (its
    // own controls); 0 x 0: nothing.
    void setPageControls(int w, int h);
    // After a frame: hands the page the scene's description if it changed,
    // or if there is something to say.
    void update(const Engine& engine, const std::vector<DrawItem>& items, int width, int height);
    // The last description handed over (JSON: {"nodes":[...],"announce":"...","free":{...}|null}).
    const std::string& last() const { return last_; }

private:
    std::string last_;
    std::string lastScene_;  // what last_ described, without its sentence
    std::vector<ObjectId> flagsShown_;
    std::string pending_;
    int controlsW_ = 0, controlsH_ = 0;
    bool placeAgain_ = false;
};

// The nodes, a sentence and the page controls' place as the JSON the page reads.
std::string mirrorJson(const std::vector<MirrorNode>& nodes, const std::string& announce,
                       const std::optional<SDL_Rect>& free);

}  // namespace tw
