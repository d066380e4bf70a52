/*
 * Converts cache manifests between XML and an in-memory map: FromText parses a buffer and hands
 * the tree to FromDocument, while ToText builds a new tree and prints it as UTF-8.
 */
#include "framework/comm/CacheManifest.h"

#include <pugixml.hpp>

#include <sstream>

namespace tulvane {

std::optional<CacheManifest::Entries> CacheManifest::FromDocument(
    const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    // A document without a root element yields a null node, whose name is not "manifest" either,
    // so this one test covers both cases.
    if (std::string_view(root.name()) != "manifest") return std::nullopt;
    Entries entries;
    // A missing attribute reads as empty text, and when a url is repeated its last hash wins.
    for (const pugi::xml_node asset : root.children("asset"))
        entries[asset.attribute("url").value()] = std::string(asset.attribute("hash").value());
    return entries;
}

std::optional<CacheManifest::Entries> CacheManifest::FromText(std::string_view text,
                                                              std::string* problem) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    std::optional<Entries> entries;
    if (parsed) entries = FromDocument(document);
    // `problem` is written only on failure; after a success the caller's string keeps what it
    // held.
    if (!entries && problem)
        *problem = parsed ? "the document is not a manifest"
                          : std::string("the document is not well-formed: ") + parsed.description();
    return entries;
}

std::string CacheManifest::ToText(const Entries& entries) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("manifest");
    for (const auto& [path, hash] : entries) {
        pugi::xml_node asset = root.append_child("asset");
        asset.append_attribute("url") = path.c_str();
        asset.append_attribute("hash") = hash ? hash->c_str() : "null";
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace tulvane
