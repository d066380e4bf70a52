/*
 * Runs each update in a fixed order: pending elements join the live list, dead ones are erased,
 * the rest update, then the custom hook runs. Since joining comes before erasing, an element
 * killed while pending is dropped without an update.
 */
#include "framework/core/list/BaseListManager.h"

#include "framework/core/GameLoop.h"

namespace tulvane {

void BaseListManager::registerElement(ElementPtr element) {
    mPending.push_back(std::move(element));
}

bool BaseListManager::FilterDead(const ElementPtr& item) {
    return item && !item->isDead();
}

void BaseListManager::preFilterUpdate() {
    // Pending elements join from the end of the pending list.
    while (!mPending.empty()) {
        // Taking from the back reverses the batch: A, B, C registered in that order join as C, B,
        // A.
        mList.push_back(std::move(mPending.back()));
        mPending.pop_back();
    }
}

void BaseListManager::postFilterUpdate(double dt) {
    // Walk a copy: an element may register or clear others while it updates.
    const std::vector<ElementPtr> live = mList;
    // No second death check here: an element killed earlier in this pass still gets this update.
    for (const auto& element : live) element->update(dt);
}

void BaseListManager::update(double dt, const Value&) {
    preFilterUpdate();
    std::erase_if(mList, [](const ElementPtr& e) { return !FilterDead(e); });
    postFilterUpdate(dt);
    customUpdate(dt);
}

void BaseListManager::customUpdate(double) {}

void BaseListManager::clear() {
    for (auto& e : mPending) e->markForDeath();
    for (auto& e : mList) e->markForDeath();
    mPending.clear();
    mList.clear();
}

void BaseListManager::addToGameLoop(const std::string& name) {
    GameLoop::Get().registerUpdate(Callback::Member(this, &BaseListManager::update), Value(), false,
                                   0, name);
}

}  // namespace tulvane
