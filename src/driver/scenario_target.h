// Resolves a scenario target against the current scene:
//   component.member        className() in tree order; "name#2" the second one;
//                           member a described reference, handler or plain field
//   component.ref/0/name    below a reference: a child index or a child name
//   component               the component's own object
//   /Screen/a/b             a layout path from the scene root
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/engine.h"

namespace tw {

struct Target {
    enum Kind { ObjectTarget, Handler, BoolField, IntField, FloatField, StringField };
    Kind kind = ObjectTarget;
    Object* object = nullptr;        // ObjectTarget
    Component* component = nullptr;  // set for every component.member target
    std::string member;
    bool* boolValue = nullptr;
    int* intValue = nullptr;
    float* floatValue = nullptr;
    std::string* stringValue = nullptr;
};

// "" on success, otherwise why the target does not resolve.
std::string resolveTarget(Engine& engine, std::string_view text, Target& out);

// The n-th (from 1) component of that class in tree order, or nullptr.
Component* findComponent(Engine& engine, std::string_view className, int n);

// The button (or input field) bound to that component's click (or edit)
// handler; the first active one when several are, else the first. nullptr
// when none is bound.
Object* findBoundButton(Engine& engine, const Component& owner, std::string_view handler);
Object* findBoundField(Engine& engine, const Component& owner, std::string_view handler);

}  // namespace tw
