#pragma once

#include <string_view>

namespace tulvane::platform {

// What an item of the bulk loader holds. The loader delivers the bytes of every kind
// as they arrived; turning them into a document or a bitmap is the caller's.
enum class LoadKind { Binary, Text, Xml, Image };

// The kind a url's extension suggests: ".xml" an XML document, ".png", ".jpg",
// ".jpeg" and ".gif" an image, anything else text. Query and fragment are ignored.
LoadKind KindForUrl(std::string_view url);

// "text" for text and XML documents, "binary" for bytes and images.
std::string_view DataFormat(LoadKind kind);

}  // namespace tulvane::platform
