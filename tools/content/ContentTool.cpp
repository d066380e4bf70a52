#include "ContentTool.h"

#include "ContentError.h"
#include "PackageBuilder.h"
#include "PackageWriter.h"
#include "SourceBuilder.h"

namespace tulvane::content {

namespace {

// The key a source names on its package line, even when the rest of it has a fault.
std::string KeyOf(const std::string& text) {
    const auto at = text.find("package ");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return {};
    const auto start = at + 8;
    const auto end = text.find_first_of(" \r\n#", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

bool ContentTool::BuildSource(const std::string& text, const std::string& file,
                              const std::string& outFolder, std::string& error,
                              const PagePlan* plan) {
    const std::string key = KeyOf(text);
    try {
        const ContentPackage package = SourceBuilder::Build(text, file);
        const PackageParts parts = PackageBuilder::Build(package, plan);
        if (PackageWriter::WritePackage(parts, outFolder, error)) return true;
        error = file + ": " + error;
    } catch (const ContentError& e) {
        error = e.what();
    }
    // Only a plain name: a key must not lead the removal out of the output folder.
    if (!key.empty() && key.find_first_of("/\\") == std::string::npos && key != "." && key != "..")
        PackageWriter::RemovePackage(key, outFolder);
    return false;
}

}  // namespace tulvane::content
