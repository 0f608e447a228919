// Component base: the lifecycle hooks the engine calls and the one place a
// component describes its fields and handlers to tools (driver, dump, overlay).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace tw {

class Engine;
struct Services;

// Visits a component's reference fields, handlers and plain fields by name.
class Inspector {
public:
    virtual ~Inspector() = default;
    virtual void ref(std::string_view name, Object* target) = 0;
    virtual void handler(std::string_view name, std::function<void()> call) = 0;
    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, int& value) = 0;
    virtual void field(std::string_view name, float& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;

    // Typed reference fields point at a widget's or a component's object.
    void ref(std::string_view name, Component* target);
};

class Component {
public:
    virtual ~Component();

    // Class name as tools address it: "samemanager", "InterstitialAdScene".
    virtual std::string_view className() const = 0;
    virtual void describe(Inspector&) {}

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onDisable() {}

    Object& object() const { return *object_; }
    Engine& engine() const { return *object_->engine(); }
    Services& services() const;
    bool isActive() const { return enabled_; }

    // Runs the body at once up to its first co_await; the engine resumes it
    // later. Refused (the body never runs) while the object is inactive.
    void startSequence(Sequence sequence);
    void cancelSequences();

    // Engine bookkeeping.
    void attachTo(Object& object) { object_ = &object; }
    void runAwake();
    void runEnable();
    void runDisable();
    void runStartIfDue();
    bool awoken() const { return awoken_; }

private:
    Object* object_ = nullptr;
    bool awoken_ = false;
    bool enabled_ = false;
    bool started_ = false;
};

// Binds a component's handler, found by its described name, to a button's
// click or an input field's edit. Asserts when the handler is not described.
void bindClick(Object& button, Component& component, std::string_view handler);
void bindEdit(Object& field, Component& component, std::string_view handler);

// Looks up a described handler; empty when there is none.
std::function<void()> findHandler(Component& component, std::string_view handler);

}  // namespace tw
