/*
 * Turns a group of sources into package folders, all or nothing. The sources are first read into
 * packages, then combined into parts, then written in order, and a failure at any of these steps
 * removes the packages of the whole group, as far as their keys can be read from the text. A
 * single source takes the same path as a group of one.
 */
#include "ContentTool.h"

#include "ContentError.h"
#include "PackageBuilder.h"
#include "PackageWriter.h"
#include "SourceBuilder.h"

namespace tulvane::content {

namespace {

// The key a source names on its package line, even when the rest of it has a fault.
std::string KeyOf(const std::string& text) {
    // Just the first match counts, and it must begin a line; otherwise the key is empty and
    // nothing is removed for that source.
    const auto at = text.find("package ");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return {};
    // Skips the 8 characters of "package ", so "package ui_stf # note" gives "ui_stf".
    const auto start = at + 8;
    const auto end = text.find_first_of(" \r\n#", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

bool ContentTool::BuildSource(const std::string& text, const std::string& file,
                              const std::string& outFolder, std::string& error,
                              const PagePlan* plan) {
    return BuildSharing({Source{text, file}}, outFolder, error, plan);
}

bool ContentTool::BuildSharing(const std::vector<Source>& sources, const std::string& outFolder,
                               std::string& error, const PagePlan* plan) {
    try {
        std::vector<ContentPackage> packages;
        for (const Source& source : sources)
            packages.push_back(SourceBuilder::Build(source.text, source.file));
        // The pointers are taken after the packages vector is complete, since growing it could
        // move the elements and leave them dangling.
        std::vector<const ContentPackage*> read;
        for (const auto& package : packages) read.push_back(&package);
        const auto parts = PackageBuilder::BuildSharing(read, plan);
        bool written = true;
        for (std::size_t i = 0; i < parts.size() && written; ++i) {
            written = PackageWriter::WritePackage(parts[i], outFolder, error);
            // The parts are matched to the sources by index, so they must come back in the same
            // order for the error to name the right file.
            if (!written) error = sources[i].file + ": " + error;
        }
        if (written) return true;
    } catch (const ContentError& e) {
        error = e.what();
    }
    // Reached both after an exception and after a failed write. The keys come from the source text
    // because a source that failed to build has no package to ask.
    for (const Source& source : sources) {
        // Only a plain name: a key must not lead the removal out of the output folder.
        const std::string key = KeyOf(source.text);
        if (!key.empty() && key.find_first_of("/\\") == std::string::npos && key != "." &&
            key != "..")
            PackageWriter::RemovePackage(key, outFolder);
    }
    return false;
}

}  // namespace tulvane::content
