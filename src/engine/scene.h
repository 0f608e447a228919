// The object tree every screen is made of. An Object owns its children and its
// components; widgets (label, button, input field, image, audio source) are plain
// data attached to an Object, at most one of each kind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Engine;
class Component;

using ObjectId = std::uint64_t;

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

struct Vec3 {
    float x = 1, y = 1, z = 1;
    bool operator==(const Vec3&) const = default;
};

// A rectangle as fractions of the parent's rectangle (0..1), so a layout
// scales with the window without being recomputed.
struct Rect {
    float x = 0, y = 0, w = 1, h = 1;
};

// A named handler bound to a button or an input field, kept by name as a
// persisted listener is ("samemanager.OnStartClick").
struct Binding {
    std::string handler;
    std::function<void()> call;
    Component* owner = nullptr;
};

enum class Align { Left, Center, Right };

struct Label {
    std::string text;
    Color color{255, 255, 255, 255};
    float size = 0.5f;  // glyph height as a fraction of the object's height
    Align align = Align::Center;
    bool bold = false;
    // Breaks between words onto as many lines as the box holds at `size`
    // before it is set smaller; otherwise one line, smaller until it fits.
    bool wraps = false;
    // Labels of one group on screen are set at one size: the largest at
    // which every one of them fits (rows of a list, lines side by side).
    std::string sizeGroup{};
};

struct Button {
    bool interactable = true;
    bool actOnPress = false;  // player buttons fire on press-down, others on release
    std::vector<Binding> onClick;
    // Key actions that press this button as a tap would ("left", "right",
    // "space", "pause", "yes", "no"); see Engine::queueKeyAction.
    std::vector<std::string> keys;
    // How the button and the labels under it look, by state. Unset: faded
    // while not interactable. A player's button is `live` while it can end a
    // move; a chosen option is `idle` (not interactable) yet plainly shown.
    struct Look {
        Color face;
        Color ink;
    };
    std::optional<Look> live, idle;
};

struct InputField {
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: none
    std::vector<Binding> onEdit;
    // Takes the keyboard when it first shows with no field focused (a
    // prompt's one field), so typing before a click is not lost.
    bool takesFocus = false;
};

struct Image {
    Color color{255, 255, 255, 255};
    std::string picture;  // name of a picture drawn by the renderer; empty: a plain rectangle
    float corner = 0;     // rounded corner radius as a fraction of the shorter side
};

// A chart drawn in the object's rect: bars, lines over them, and vertical
// marks. Every position is a fraction of the rect (0..1), y from the top, so
// the chart scales with the window and the renderer only maps and paints.
struct Chart {
    struct Bar {
        float x = 0, w = 0;    // left edge and width
        float y0 = 0, y1 = 0;  // top and bottom
        Color color;
    };
    struct Line {
        std::vector<float> points;  // x, y pairs, in order
        Color color;
    };
    Color background{0, 0, 0, 0};  // a = 0: nothing behind the chart
    std::vector<Bar> bars;
    std::vector<Line> lines;   // drawn after the bars
    std::vector<float> marks;  // x of each mark, over the whole height
    Color markColor;
    float baseline = -1;  // y of a horizontal axis line; < 0: none
    Color axisColor;
};

struct AudioSource {
    std::string clip;  // "click", "music", ...
    bool loop = false;
    bool playOnCreate = false;
    bool on = false;  // switched on (playing)
};

class Object {
public:
    Object(Engine* engine, std::string name, Object* parent);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    Object* parent() const { return parent_; }
    Engine* engine() const { return engine_; }

    Object& addChild(std::string name);
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    Object* child(std::size_t index) const;
    // "a/b/c" below this object; nullptr when absent.
    Object* find(std::string_view path) const;
    std::string path() const;  // "/Screen/a/b"

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs onEnable / onDisable on the components whose active-in-hierarchy changes.
    void setActive(bool active);

    Vec3 scale;
    void setScale(float s) { scale = {s, s, s}; }
    Rect rect;
    bool turned = false;  // the subtree is drawn turned by 180 degrees

    std::optional<Label> label;
    std::optional<Button> button;
    std::optional<InputField> inputField;
    std::optional<Image> image;
    std::optional<Chart> chart;
    std::optional<AudioSource> audio;
    // When set on an object with a label: what is drawn instead of the
    // label's text (a caption that follows other objects' state); the text
    // components set and read stays as it is.
    std::function<std::string()> drawnLabelText;

    template <class C, class... Args>
    C& addComponent(Args&&... args) {
        auto owned = std::make_unique<C>(std::forward<Args>(args)...);
        C& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class C>
    C* getComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<C*>(c.get())) return p;
        return nullptr;
    }

    // Used by the engine.
    void destroyChild(Object* child);
    void moveChildToEnd(Object* child);  // drawn last, so above its siblings
    void notifyActivation(bool nowActive);

private:
    void attach(std::unique_ptr<Component> component);

    Engine* engine_;
    ObjectId id_;
    std::string name_;
    Object* parent_;
    bool activeSelf_ = true;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tw
