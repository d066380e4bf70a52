#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

// One entry of the table of data files.
struct StaticXmlEntry {
    // The file key: rows are found by it, and the file loads under "xml_" + key.
    std::string key;
    // The file's path below the asset path; empty for keys that only server replies fill.
    std::string url;
    // The row class; none for files read as documents only.
    StaticRowFactory objClass;
    // A document built into the program to use instead of a download; none to download.
    std::shared_ptr<pugi::xml_document> embedClass;
};

}  // namespace tulvane
