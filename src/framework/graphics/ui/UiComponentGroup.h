#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackDirectory.h"
#include "framework/graphics/ui/UiComponent.h"
#include "platform/display/DisplayNode.h"
#include "platform/display/TextBox.h"

namespace tulvane {

// The widgets a group hands out by type. They build on this framework, so the group
// names them only here; the getters and the tooltip helpers are templates that take
// their shape where a widget's header is included.
class AssetContainer;
class Button;
class CheckBox;
class ImageContainer;
class MultiProgressBar;
class ProgressBar;
class PurchaseButton;
class RadioButton;
class Slider;
class ToolTip;

// A component that owns child components by label (automatic labels "inner_0",
// "inner_1", ...), a directory of callbacks by category and label, and helpers that set
// texts and text tips. Its children and tips go with it.
class UiComponentGroup : public UiComponent {
public:
    using Tag = CallbackDirectory::Tag;

    explicit UiComponentGroup(ClipPtr clip = nullptr);
    ~UiComponentGroup() override;

    void destroy() override;

    // Keeps the component under the label, or under the next automatic one; a label in
    // use is an error, and the new component then takes it.
    UiComponent& addComponent(std::unique_ptr<UiComponent> component,
                              const std::optional<std::string>& label = std::nullopt);
    template <class T>
    T& addComponent(std::unique_ptr<T> component,
                    const std::optional<std::string>& label = std::nullopt) {
        return static_cast<T&>(
            addComponent(std::unique_ptr<UiComponent>(std::move(component)), label));
    }
    void destroyComponent(const std::optional<std::string>& label = std::nullopt);
    UiComponent* getComponent(const std::string& label) const;
    std::size_t numComponents() const { return mComponents.size(); }

    bool containsCallback(const Tag& label, const Tag& category = std::nullopt) const;
    void addCallback(Callback func, Value context = Value(), Tag category = std::nullopt,
                     Tag label = std::nullopt);
    void removeCallback(const Tag& label = std::nullopt, const Tag& category = std::nullopt);
    void clearCallbacks();

    // A tooltip for the object with the text (or the string-table text of the id).
    template <class Tip = ToolTip>
    Tip& setupTextTip(std::shared_ptr<platform::display::DisplayNode> tipParent,
                      const std::optional<std::string>& rawText = std::nullopt,
                      const std::optional<std::string>& label = std::nullopt) {
        return addTip(std::make_shared<Tip>(std::move(tipParent), rawText.value_or("")), label);
    }
    template <class Tip = ToolTip>
    Tip& setupTextTipById(std::shared_ptr<platform::display::DisplayNode> tipParent,
                          const std::string& staticStringId, const std::vector<Value>& values = {},
                          const std::vector<std::string>& substitutes = {},
                          const std::optional<std::string>& label = std::nullopt) {
        return setupTextTip<Tip>(std::move(tipParent),
                                 StringText(staticStringId, values, substitutes), label);
    }
    void setupTextById(platform::display::TextBox& textField, const std::string& staticStringId,
                       const std::vector<Value>& values = {},
                       const std::vector<std::string>& substitutes = {});

protected:
    void clearComponents();
    // Switches the tooltip on and keeps it for the group's life; tooltips are not
    // components, so the label is not used.
    template <class Tip = ToolTip>
    Tip& addTip(std::shared_ptr<Tip> tip, const std::optional<std::string>& label = std::nullopt) {
        (void)label;
        tip->on();
        mTips.push_back(tip);
        return *tip;
    }
    template <class B = Button>
    B& addButton(std::unique_ptr<B> button,
                 const std::optional<std::string>& label = std::nullopt) {
        return addComponent(std::move(button), label);
    }

    // Unselectable and transparent to the pointer; the text, when given, with its first
    // escaped line break ("\" then "n") made a real one.
    void setupText(platform::display::TextBox& textField,
                   const std::optional<std::string>& rawText = std::nullopt);
    void callByCategory(const Tag& category);

    // The component under the label when it is of the getter's type, else null.
    template <class T = Button>
    T* getButton(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    template <class T = RadioButton>
    T* getRadioButton(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    template <class T = PurchaseButton>
    T* getPurchaseButton(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    // Tooltips are never components: always null.
    template <class T = ToolTip>
    T* getTip(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    template <class T = Slider>
    T* getSlider(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    template <class T = MultiProgressBar>
    T* getMultiProgressBar(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    template <class T = ProgressBar>
    T* getProgressBar(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    template <class T = CheckBox>
    T* getCheckBox(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    template <class T = AssetContainer>
    T* getAssetContainer(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }
    template <class T = ImageContainer>
    T* getImageContainer(const std::string& label) const {
        return dynamic_cast<T*>(getComponent(label));
    }

private:
    static std::string StringText(const std::string& id, const std::vector<Value>& values,
                                  const std::vector<std::string>& substitutes);

    std::map<std::string, std::unique_ptr<UiComponent>> mComponents;
    int mNextButtonLabelId = 0;
    CallbackDirectory mCallbackDirectory;
    std::vector<std::shared_ptr<void>> mTips;
};

}  // namespace tulvane
