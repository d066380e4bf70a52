#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace tulvane::platform::controls {

// One item of a list, tab row or the like: an object of any type held by a shared
// pointer, with a text for the controls that show one. Items are the same item only
// when they hold the same object; an item of no object is empty, and empty items are
// all alike.
class ListItem {
public:
    ListItem() = default;
    template <class T>
    static ListItem Of(std::shared_ptr<T> object, std::string text = "") {
        ListItem item;
        item.type_ = std::type_index(typeid(T));
        item.object_ = std::static_pointer_cast<const void>(std::shared_ptr<const T>(object));
        item.text_ = std::move(text);
        return item;
    }
    // An item that is only its text (an object of its own, so two such items of one text
    // are still two items).
    static ListItem Text(std::string text) { return Of(std::make_shared<std::string>(text), text); }

    // The object when it is of type T, else null.
    template <class T>
    const T* as() const {
        return object_ && type_ == std::type_index(typeid(T)) ? static_cast<const T*>(object_.get())
                                                              : nullptr;
    }
    const std::string& text() const { return text_; }
    bool empty() const { return object_ == nullptr; }

    friend bool operator==(const ListItem& a, const ListItem& b) { return a.object_ == b.object_; }

private:
    std::type_index type_ = std::type_index(typeid(void));
    std::shared_ptr<const void> object_;
    std::string text_;
};

}  // namespace tulvane::platform::controls
