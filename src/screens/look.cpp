/*
 * Creates scene objects in the shared look. A helper adds a child to the given parent, fills in
 * just the parts that kind of object needs, such as image, label or button, and returns a
 * reference through which the caller adjusts corners, binds handlers or stores the address. Wiring
 * to components is left to the screen builders; bindKey is the exception that works on an existing
 * button.
 */
#include "screens/look.h"

namespace tw::look {

Object& panel(Object& parent, const std::string& name, Rect r, Color color, bool active) {
    Object& o = parent.addChild(name);
    o.rect = r;
    o.image = Image{color, "", 0};
    o.setActive(active);
    return o;
}

Object& label(Object& parent, const std::string& name, Rect r, const std::string& text, float size, Color color,
              Align align) {
    Object& o = parent.addChild(name);
    o.rect = r;
    o.label = Label{text, color, size, align, false};
    return o;
}

Object& button(Object& parent, const std::string& name, Rect r, const std::string& caption, Color color,
               Color textColor) {
    Object& o = parent.addChild(name);
    o.rect = r;
    o.image = Image{color, "", 0.18f};
    o.button = Button{};
    // Must stay the first child: the main menu takes child(0) of its switch buttons as their
    // captions. Glyphs come to 0.8 x 0.55 = 0.44 of the button's height.
    label(o, "Text", Rect{0.06f, 0.1f, 0.88f, 0.8f}, caption, 0.55f, textColor);
    return o;
}

Object& iconButton(Object& parent, const std::string& name, Rect r, const std::string& picture, Color color,
                   Color iconColor) {
    Object& o = parent.addChild(name);
    o.rect = r;
    o.image = Image{color, "", 0.5f};
    o.button = Button{};
    Object& icon = o.addChild("Icon");
    icon.rect = Rect{0.2f, 0.2f, 0.6f, 0.6f};
    icon.image = Image{iconColor, picture, 0};
    return o;
}

Object& inputField(Object& parent, const std::string& name, Rect r, const std::string& placeholder) {
    Object& o = parent.addChild(name);
    o.rect = r;
    o.image = Image{Color{250, 250, 250, 255}, "", 0.12f};
    InputField f;
    f.placeholder = placeholder;
    o.inputField = f;
    return o;
}

// Needs an object that already has its Button part. Actions are appended, so one button can answer
// to several.
void bindKey(Object& button, const char* action) { button.button->keys.emplace_back(action); }

Object& keyHint(Object& parent, Rect r, const std::string& leftPlayer, const std::string& rightPlayer) {
    Object& hint = parent.addChild("KeyHint");
    hint.rect = r;
    label(hint, "Players", Rect{0, 0, 1, 0.5f},
          leftPlayer + ": Z or Left Shift    " + rightPlayer + ": M or Right Shift", 0.5f, kTextMuted);
    label(hint, "Others", Rect{0, 0.5f, 1, 0.5f}, "Space: the player on move    P: pause", 0.5f, kTextMuted);
    return hint;
}

Object& clickSound(Object& parent) {
    Object& o = parent.addChild("ClickSound");
    // Only the audio matters here, so the object takes no room.
    o.rect = Rect{0, 0, 0, 0};
    o.audio = AudioSource{"click", false, false, false};
    return o;
}

}  // namespace tw::look
