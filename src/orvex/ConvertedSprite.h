#pragma once

#include <memory>
#include <string_view>

#include "orvex/ClipCloneable.h"
#include "orvex/NamedChildren.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane::orvex {

// A static group built from clip data. Its children can also be reached by the names
// they were registered under.
class ConvertedSprite : public platform::gpu::GpuGroup, public ClipCloneable {
public:
    // Enters the child under the name (it does not add the child).
    void registerChild(std::string_view name, NodePtr child);
    // The child registered under the name, or null.
    NodePtr child(std::string_view name) const { return names_.find(name); }
    template <class T>
    std::shared_ptr<T> childAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(child(name));
    }

    // A new converted sprite with this one's name, transform, alpha and blend mode, and
    // a copy of each child that offers one, in order. The copies are not registered
    // under names.
    std::shared_ptr<ConvertedSprite> clone() const;
    NodePtr cloneNode() const override { return clone(); }
    void dispose() override;

private:
    NamedChildren names_;
};

}  // namespace tulvane::orvex
