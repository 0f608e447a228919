/*
 * Builds, searches, switches and takes apart the object tree. Each object registers with its
 * engine when constructed and unregisters at the end of its destruction. A change of active state
 * travels from the switched object down through its components and children, skipping branches
 * that are hidden by their own flag.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/component.h"
#include "engine/engine.h"

namespace tw {

// Members initialise in declared order, so registerObject gets the pointer before the name and
// parent are set. Without an engine the id is 0.
Object::Object(Engine* engine, std::string name, Object* parent)
    : engine_(engine), id_(engine ? engine->registerObject(this) : 0), name_(std::move(name)), parent_(parent) {}

Object::~Object() {
    // Components go before children so a component's sequences, which may
    // point into the subtree, are gone first.
    for (auto& c : components_) c->cancelSequences();
    components_.clear();
    children_.clear();
    if (audio && engine_ && engine_->services().audio) engine_->services().audio->released(*this);
    if (engine_) engine_->unregisterObject(id_);
}

Object& Object::addChild(std::string name) {
    children_.push_back(std::make_unique<Object>(engine_, std::move(name), this));
    return *children_.back();
}

Object* Object::child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

// Takes the first child with a matching name at each step and never backtracks to a later one of
// the same name. Empty parts are skipped, so "a//b" equals "a/b" and "" gives this object.
Object* Object::find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Object*>(at);
}

std::string Object::path() const {
    // The root contributes nothing, so its name does not appear in any path.
    if (!parent_) return "";
    return parent_->path() + "/" + name_;
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Flipping the flag under a hidden parent leaves the hierarchy state false before and after,
    // so no component is notified.
    bool before = activeInHierarchy();
    activeSelf_ = active;
    bool after = activeInHierarchy();
    if (before != after) notifyActivation(after);
}

void Object::notifyActivation(bool nowActive) {
    // The object whose flag changed is notified whatever its own flag now
    // says; below it, a child hidden by itself stays inactive either way.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (nowActive) components_[i]->runEnable();
        else components_[i]->runDisable();
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->notifyActivation(nowActive);
}

void Object::attach(std::unique_ptr<Component> component) {
    component->attachTo(*this);
    components_.push_back(std::move(component));
}

void Object::destroyChild(Object* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    assert(it != children_.end() && "destroyChild: not a child of this object");
    std::unique_ptr<Object> owned = std::move(*it);
    // The child leaves the list before it is destroyed, so code run by its destructor does not
    // meet it among the children.
    children_.erase(it);
    owned.reset();
}

void Object::moveChildToEnd(Object* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    assert(it != children_.end() && "moveChildToEnd: not a child of this object");
    // Only this child changes its relative place: moving a in a, b, c gives b, c, a.
    std::rotate(it, it + 1, children_.end());
}

}  // namespace tw
