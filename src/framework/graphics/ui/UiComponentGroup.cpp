/*
 * Owns child components in a map by label and passes callback work on to a directory. Teardown
 * runs from the children to the tips and last to the group's own clip. Text helpers look strings
 * up by id and hand them to setupText, which prepares the text box.
 */
#include "framework/graphics/ui/UiComponentGroup.h"

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/string/StringManager.h"

namespace tulvane {

UiComponentGroup::UiComponentGroup(ClipPtr clip) : UiComponent(std::move(clip)) {}

UiComponentGroup::~UiComponentGroup() = default;

void UiComponentGroup::clearComponents() {
    // The map is emptied before any child is destroyed, so a child that reaches back into the
    // group cannot disturb the loop.
    auto components = std::move(mComponents);
    mComponents.clear();
    for (auto& [label, component] : components) component->destroy();
    // Automatic labels start again at "inner_0", which is free now that the map is empty.
    mNextButtonLabelId = 0;
}

void UiComponentGroup::destroy() {
    clearComponents();
    // A tooltip switches itself off as it goes.
    mTips.clear();
    // The clip is released last, so children and tips go while the group still holds it.
    UiComponent::destroy();
}

// The component must not be null. The returned reference is good until the component is destroyed,
// replaced or cleared with the group.
UiComponent& UiComponentGroup::addComponent(std::unique_ptr<UiComponent> component,
                                            const std::optional<std::string>& label) {
    // Only unlabelled components use up a number: adding one without a label, one as "ok" and
    // another without gives "inner_0", "ok" and "inner_1". A caller's own "inner_1" would collide
    // with the automatic one.
    const std::string key = label ? *label : "inner_" + std::to_string(mNextButtonLabelId++);
    auto it = mComponents.find(key);
    if (it != mComponents.end()) {
        Debug::Error("adding button with label already here");
        // The one it replaces is no longer reachable: it lets go of its clip and events.
        it->second->destroy();
        // This frees the old component, so pointers to it from getComponent end here.
        it->second = std::move(component);
        return *it->second;
    }
    return *mComponents.emplace(key, std::move(component)).first->second;
}

void UiComponentGroup::destroyComponent(const std::optional<std::string>& label) {
    if (!label) return;
    auto it = mComponents.find(*label);
    if (it == mComponents.end()) return;
    std::unique_ptr<UiComponent> component = std::move(it->second);
    // The label is freed before destroy runs, so a lookup made during it no longer finds the
    // component.
    mComponents.erase(it);
    component->destroy();
}

// The group keeps ownership; an unknown label gives null.
UiComponent* UiComponentGroup::getComponent(const std::string& label) const {
    auto it = mComponents.find(label);
    return it == mComponents.end() ? nullptr : it->second.get();
}

bool UiComponentGroup::containsCallback(const Tag& label, const Tag& category) const {
    return mCallbackDirectory.containsFunction(label, category);
}

void UiComponentGroup::addCallback(Callback func, Value context, Tag category, Tag label) {
    mCallbackDirectory.add(std::move(func), std::move(context), std::move(category),
                           std::move(label));
}

void UiComponentGroup::removeCallback(const Tag& label, const Tag& category) {
    // The directory finds entries by a label it is given.
    if (label) mCallbackDirectory.removeByLabel(*label, category);
}

void UiComponentGroup::clearCallbacks() {
    mCallbackDirectory.clear();
}

void UiComponentGroup::callByCategory(const Tag& category) {
    mCallbackDirectory.callByCategory(category);
}

void UiComponentGroup::setupText(platform::display::TextBox& textField,
                                 const std::optional<std::string>& rawText) {
    textField.setSelectable(false);
    textField.setMouseEnabled(false);
    // Without a text the box keeps the one it has, though the two settings above still apply.
    if (!rawText) return;
    std::string text = *rawText;
    const std::size_t escaped = text.find("\\n");
    if (escaped != std::string::npos) text.replace(escaped, 2, "\n");
    textField.setText(text);
}

std::string UiComponentGroup::StringText(const std::string& id, const std::vector<Value>& values,
                                         const std::vector<std::string>& substitutes) {
    const Value text = StringManager::getString(id, values, substitutes);
    // A missing string becomes an empty text, so a tip is still made. In setupTextById it becomes
    // no text at all, and the box keeps its content.
    return text.isNone() ? std::string() : Lang::ToText(text);
}

void UiComponentGroup::setupTextById(platform::display::TextBox& textField,
                                     const std::string& staticStringId,
                                     const std::vector<Value>& values,
                                     const std::vector<std::string>& substitutes) {
    const Value text = StringManager::getString(staticStringId, values, substitutes);
    setupText(textField,
              text.isNone() ? std::nullopt : std::optional<std::string>(Lang::ToText(text)));
}

}  // namespace tulvane
