/*
 * Looks up a text by its dotted id in a shared pugixml document and fills values into it.
 * getString splits the id, walks down from the root element one name at a time, takes the first
 * match's own text and passes it through FillIn. The document is static state that setStrings has
 * to supply first; until then a lookup gives an unset Value instead of a text.
 */
#include "framework/core/string/StringManager.h"

#include <pugixml.hpp>

#include <utility>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"

namespace tulvane {

namespace {

// The parts are views into id, so they are valid only while its characters live. Empty parts are
// kept: "a..b" gives "a", "" and "b", and an empty id gives one empty part.
std::vector<std::string_view> SplitId(std::string_view id) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t dot = id.find('.'); dot != std::string_view::npos; dot = id.find('.', start)) {
        parts.push_back(id.substr(start, dot - start));
        start = dot + 1;
    }
    parts.push_back(id.substr(start));
    return parts;
}

// Every element reached by the path from the root element; a name may be shared by
// siblings, so each step keeps all the matches.
std::vector<pugi::xml_node> Walk(const pugi::xml_document& doc,
                                 const std::vector<std::string_view>& parts) {
    std::vector<pugi::xml_node> reached;
    // A document without a root element gives a null node, which tests false, so the walk starts
    // and ends with nothing reached.
    if (pugi::xml_node root = doc.document_element()) reached.push_back(root);
    for (std::string_view part : parts) {
        // pugixml wants a null-terminated name, which a view into the middle of the id is not.
        const std::string name(part);
        std::vector<pugi::xml_node> children;
        for (const pugi::xml_node& node : reached) {
            for (pugi::xml_node child : node.children(name.c_str())) children.push_back(child);
        }
        reached = std::move(children);
        if (reached.empty()) break;
    }
    return reached;
}

// The element's own text (character data and CDATA); nested elements and comments
// are not part of it.
std::string ContentOf(const pugi::xml_node& element) {
    std::string text;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

}  // namespace

void StringManager::setStrings(std::shared_ptr<const pugi::xml_document> strings) {
    sStrings = std::move(strings);
}

Value StringManager::getString(std::string_view stringId, const std::vector<Value>& values,
                               const std::vector<std::string>& substitutes) {
    const std::vector<std::string_view> parts = SplitId(stringId);
    if (!sStrings) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            Debug::Warning("Strings not loaded while accessing " + std::string(stringId));
        }
        return Value();
    }
    // Duplicate ids are a content slip; the first element in document order wins.
    const std::vector<pugi::xml_node> reached = Walk(*sStrings, parts);
    std::string text = reached.empty() ? std::string() : ContentOf(reached.front());
    FillIn(text, values, substitutes);
    return Value(std::move(text));
}

void StringManager::ResetForTests() {
    sStrings.reset();
}

void StringManager::FillIn(std::string& text, const std::vector<Value>& values,
                           const std::vector<std::string>& substitutes) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string_view placeholder =
            i < substitutes.size() ? std::string_view(substitutes[i]) : SUBSTITUTE_VALUE;
        // With the default placeholder, "__N__ of __N__" and the values 3 and 7 become "3 of
        // __N__", then "3 of 7". Since the search restarts at the front, a placeholder inside an
        // inserted value can be filled by a later one.
        const std::size_t at = text.find(placeholder);
        if (at == std::string::npos) continue;
        text.replace(at, placeholder.size(), Lang::ToText(values[i]));
    }
}

}  // namespace tulvane
