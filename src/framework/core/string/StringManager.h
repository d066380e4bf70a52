#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/datatypes/Value.h"

namespace pugi {
class xml_document;
}

namespace tulvane {

// The texts the game shows, by dotted id into the strings document: "shared.yes"
// names the element `yes` inside `shared` inside the root element. Placeholders in a
// text are filled with values in turn.
class StringManager {
public:
    static constexpr std::string_view SUBSTITUTE_VALUE = "__N__";

    // The parsed strings file; kept once set.
    static void setStrings(std::shared_ptr<const pugi::xml_document> strings);

    // The text of the id with values[i] replacing the first occurrence of
    // substitutes[i] (or of SUBSTITUTE_VALUE where no substitute is given), searched
    // afresh from the start each time. An id that names no element gives the empty
    // text; before the strings are set there is no text (unset) and a warning for
    // every part of the id.
    static Value getString(std::string_view stringId, const std::vector<Value>& values = {},
                           const std::vector<std::string>& substitutes = {});

    static void ResetForTests();

private:
    static void FillIn(std::string& text, const std::vector<Value>& values,
                       const std::vector<std::string>& substitutes);

    static inline std::shared_ptr<const pugi::xml_document> sStrings;
};

}  // namespace tulvane
