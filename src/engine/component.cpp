/*
 * Carries a component through its life and connects its described handlers to widgets. Three flags
 * guard the run functions: awake comes once and first, enable and disable then alternate, and
 * start comes once while enabled. The engine is reached through the object, so a component must be
 * attached before its services are used. Binding runs describe() with a visitor that keeps the
 * callable whose name matches.
 */
#include "engine/component.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"

namespace tw {

// Forwards to the virtual overload for objects, so an inspector implements one kind of reference;
// null stays null.
void Inspector::ref(std::string_view name, Component* target) { ref(name, target ? &target->object() : nullptr); }

Component::~Component() { cancelSequences(); }

Services& Component::services() const { return engine().services(); }

void Component::startSequence(Sequence sequence) {
    if (!object_ || !object_->activeInHierarchy()) {
        if (object_ && engine().services().log)
            engine().services().log->debug("sequence refused: " + object_->path() + " is inactive");
        return;  // the handle's destructor frees the unstarted coroutine
    }
    engine().scheduler().start(this, std::move(sequence));
}

void Component::cancelSequences() {
    // Also runs from the destructor, where the component may never have been attached.
    if (object_ && object_->engine()) engine().scheduler().cancelOwner(this);
}

void Component::runAwake() {
    if (awoken_) return;
    awoken_ = true;
    awake();
}

void Component::runEnable() {
    if (!awoken_ || enabled_) return;
    enabled_ = true;
    // Only asks for a start; the engine calls runStartIfDue() in a later pass. Enabling again
    // after the first start asks for nothing.
    if (!started_) engine().requestStart();
    onEnable();
}

void Component::runDisable() {
    if (!enabled_) return;
    enabled_ = false;
    onDisable();
    // Comes after onDisable() so that a sequence started inside that hook is cancelled too.
    cancelSequences();
}

void Component::runStartIfDue() {
    if (started_ || !enabled_) return;
    started_ = true;
    start();
}

namespace {
class HandlerFinder : public Inspector {
public:
    explicit HandlerFinder(std::string_view wanted) : wanted_(wanted) {}
    void ref(std::string_view, Object*) override {}
    void handler(std::string_view name, std::function<void()> call) override {
        if (name == wanted_) found = std::move(call);
    }
    void field(std::string_view, bool&) override {}
    void field(std::string_view, int&) override {}
    void field(std::string_view, float&) override {}
    void field(std::string_view, std::string&) override {}
    std::function<void()> found;

private:
    std::string_view wanted_;
};

// Builds the label and the callable together, for example "Shop.buy" for handler buy of class
// Shop. An unknown name aborts even where asserts are compiled out, so a misspelt handler cannot
// become a dead button.
Binding makeBinding(Component& component, std::string_view handler) {
    auto call = findHandler(component, handler);
    if (!call) {
        std::fprintf(stderr, "binding: %.*s has no handler %.*s\n", int(component.className().size()),
                     component.className().data(), int(handler.size()), handler.data());
        std::abort();
    }
    return Binding{std::string(component.className()) + "." + std::string(handler), std::move(call), &component};
}
}  // namespace

std::function<void()> findHandler(Component& component, std::string_view handler) {
    HandlerFinder finder(handler);
    component.describe(finder);
    return std::move(finder.found);
}

void bindClick(Object& button, Component& component, std::string_view handler) {
    assert(button.button && "bindClick: object has no button");
    button.button->onClick.push_back(makeBinding(component, handler));
}

void bindEdit(Object& field, Component& component, std::string_view handler) {
    assert(field.inputField && "bindEdit: object has no input field");
    field.inputField->onEdit.push_back(makeBinding(component, handler));
}

}  // namespace tw
