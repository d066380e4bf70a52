#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "orvex/ClipImporter.h"
#include "orvex/ConvertedClip.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane::orvex {

// The base of the generated layout classes: builds one symbol of a loaded package
// through the package registry, holds the tree as its only child, and gives each
// object that the clip data maps to the subclass's field of its mapped name.
class MappedInstance : public platform::gpu::GpuGroup {
public:
    using NodePtr = std::shared_ptr<platform::gpu::GpuNode>;

    MappedInstance(std::string assetKey, std::string symbolName, bool autoPlay = true,
                   bool disposeOnCreate = false);

    // The tree when its root is a timeline clip.
    const std::shared_ptr<ConvertedClip>& clip() const { return mConvertedClip; }
    const NodePtr& instance() const { return mConvertedInstance; }
    const ClipImporter::InstanceMap& instanceMap() const { return mInstanceMap; }
    const std::string& assetKey() const { return mAssetKey; }
    const std::string& symbolName() const { return mSymbolName; }

    // The tree, then each mapped object the tree's disposal did not reach, then the
    // container.
    void dispose() override;

protected:
    // Puts a mapped object into a field; false when it is not of the field's kind.
    using Setter = std::function<bool(const NodePtr&)>;
    struct Field {
        const char* name;
        Setter set;
    };

    template <class T>
    static Setter Bind(std::shared_ptr<T>& field) {
        return [&field](const NodePtr& node) {
            field = std::dynamic_pointer_cast<T>(node);
            return field != nullptr;
        };
    }

    // The generated constructor calls this once with every field it declares: each
    // mapped name without a field, or whose object is not of the field's kind, is
    // reported as a warning.
    void bindFields(std::initializer_list<Field> fields);

private:
    std::string mAssetKey;
    std::string mSymbolName;
    NodePtr mConvertedInstance;
    std::shared_ptr<ConvertedClip> mConvertedClip;
    ClipImporter::InstanceMap mInstanceMap;
};

}  // namespace tulvane::orvex
