/*
 * Looks up an id with its values and turns a missing text into an empty string before any
 * conversion.
 */
#include "ui/popup/PopupText.h"

#include "framework/core/datatypes/Lang.h"
#include "framework/core/string/StringManager.h"

namespace tulvane {

std::string PopupText(std::string_view id, const std::vector<Value>& values) {
    const Value text = StringManager::getString(id, values);
    return text.isNone() ? std::string() : Lang::ToText(text);
}

}  // namespace tulvane
