#pragma once

#include <string>

#include "PackageParts.h"

namespace tulvane::content {

// Writes a package: the ".stf" file the game loads ("<key without _stf>.stf", PNG
// images, descriptions zlib-wrapped), and beside it a folder named after the key with
// its parts as files: "<symbol>.xml" clip data and "<symbol>.fields" layout fields per
// symbol, "<atlas key>.xml" and ".png" per atlas, each shipped picture at its path.
// Both are made anew, so nothing of an earlier build stays. Returns false with the
// reason in `error` when a file cannot be written.
class PackageWriter {
public:
    PackageWriter() = delete;

    static bool WritePackage(const PackageParts& parts, const std::string& outFolder,
                             std::string& error);
    // Takes away what an earlier build wrote for the package, so that a source with a
    // fault leaves no package behind.
    static void RemovePackage(const std::string& key, const std::string& outFolder);
    static std::string StfName(const std::string& key);
    static std::string StfBytes(const PackageParts& parts);
};

}  // namespace tulvane::content
