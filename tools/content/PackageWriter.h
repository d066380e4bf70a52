#pragma once

#include <string>

#include "PackageParts.h"

namespace tulvane::content {

// Writes a package's parts under a folder named after its key: "<symbol>.xml" clip data
// and "<symbol>.fields" layout fields per symbol, "<atlas key>.xml" and ".png" per atlas,
// "<picture>.png" per shipped picture. The folder is made anew, so nothing of an earlier
// build stays. Returns false with the reason in `error` when a file cannot be written.
class PackageWriter {
public:
    PackageWriter() = delete;

    static bool WritePackage(const PackageParts& parts, const std::string& outFolder,
                             std::string& error);
    // Takes away what an earlier build wrote for the package, so that a source with a
    // fault leaves no package behind.
    static void RemovePackage(const std::string& key, const std::string& outFolder);
};

}  // namespace tulvane::content
