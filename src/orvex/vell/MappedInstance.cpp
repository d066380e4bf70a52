/*
 * Builds a symbol's tree and links its named objects to the fields of a subclass. The constructor
 * fills mInstanceMap while the tree is made, and bindFields then walks that map, so it belongs
 * after the base constructor. The same map lets dispose reach mapped objects that the tree has let
 * go.
 */
#include "orvex/vell/MappedInstance.h"

#include <map>

#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"

namespace tulvane::orvex {

MappedInstance::MappedInstance(std::string assetKey, std::string symbolName, bool autoPlay,
                               bool disposeOnCreate)
    : mAssetKey(std::move(assetKey)), mSymbolName(std::move(symbolName)) {
    mConvertedInstance =
        StfManager::Get().getSymbol(mAssetKey, mSymbolName, &mInstanceMap, autoPlay);
    // Comes after getSymbol, which still needs the symbol to build from.
    if (disposeOnCreate) StfManager::Get().disposeXMLSymbol(mAssetKey, mSymbolName);
    // Without an instance the group stays empty, and both instance() and clip() return null.
    if (!mConvertedInstance) return;
    addChild(mConvertedInstance);
    mConvertedClip = std::dynamic_pointer_cast<ConvertedClip>(mConvertedInstance);
}

void MappedInstance::bindFields(std::initializer_list<Field> fields) {
    std::map<std::string_view, const Setter*> byName;
    // The map points into the caller's list, which lasts for this call. A name listed twice keeps
    // its last setter.
    for (const Field& field : fields) byName[field.name] = &field.set;
    // Walks the mapped objects, not the fields, so a field that nothing maps to keeps its value
    // and gives no warning.
    for (const auto& [name, node] : mInstanceMap) {
        const auto field = byName.find(name);
        if (field == byName.end()) {
            Debug::Warning("Missing instance, need to update auto generated code for: " +
                           mAssetKey + ":" + mSymbolName + " (" + name + ")");
        } else if (!(*field->second)(node)) {
            Debug::Warning(
                "Mapped instance of another kind than its field, need to update auto "
                "generated code for: " +
                mAssetKey + ":" + mSymbolName + " (" + name + ")");
        }
    }
}

void MappedInstance::dispose() {
    if (mConvertedInstance) mConvertedInstance->dispose();
    // Many mapped objects may already have gone with the tree, so the disposed() check keeps them
    // from being disposed twice.
    for (const auto& [name, node] : mInstanceMap)
        if (node && !node->disposed()) node->dispose();
    mInstanceMap.clear();
    mConvertedClip.reset();
    mConvertedInstance.reset();
    GpuGroup::dispose();
}

}  // namespace tulvane::orvex
