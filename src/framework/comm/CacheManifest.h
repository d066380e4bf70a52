#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pugi {
class xml_document;
}

namespace tulvane {

// The cache manifests: a `manifest` element with one `asset` element per file, its
// content-relative path in `url` and its hash in `hash`.
class CacheManifest {
public:
    // Path to hash; an entry without a hash is written as the text "null".
    using Entries = std::unordered_map<std::string, std::optional<std::string>>;

    // None when the document is no manifest (another root element, or none).
    static std::optional<Entries> FromDocument(const pugi::xml_document& document);
    // None when the text is no well-formed manifest; `problem` then says why.
    static std::optional<Entries> FromText(std::string_view text, std::string* problem = nullptr);
    static std::string ToText(const Entries& entries);
};

}  // namespace tulvane
