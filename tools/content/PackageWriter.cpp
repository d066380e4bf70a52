/*
 * Puts a package's parts on disk, as loose files in a folder and as one STF file. WritePackage
 * fills a staging folder, builds the STF bytes and replaces the earlier package only after that
 * has succeeded. RemovePackage deletes the same two targets, and both ask StfName for the file
 * name so that they agree on it.
 */
#include "PackageWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"

namespace tulvane::content {

namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& path, const std::string& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A stream that did not open stays failed through write, so the one test below covers that
    // case too.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

std::string PackageWriter::StfName(const std::string& key) {
    const std::string suffix = "_stf";
    // "town_stf" and "town" both give "town.stf". The size test is strict, so a key that is just
    // "_stf" keeps it and the stem is never cut to nothing.
    const bool marked = key.size() > suffix.size() &&
                        key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (marked ? key.substr(0, key.size() - suffix.size()) : key) + ".stf";
}

std::string PackageWriter::StfBytes(const PackageParts& parts) {
    StfFileWriter::Package package;
    // Descriptions zlib-wrapped: they are most of a package that is mostly frames.
    package.wrapDescriptions = true;
    for (const auto& s : parts.symbols) package.symbols.push_back(s.clipData);
    // images[i] is the picture of atlases[i], so the two lists are filled in step.
    for (const auto& a : parts.atlases) {
        package.atlases.push_back(a.xml);
        package.images.push_back(a.png);
    }
    return StfFileWriter::Write(package);
}

void PackageWriter::RemovePackage(const std::string& key, const std::string& outFolder) {
    // Errors are dropped, as there may be no earlier package to remove.
    std::error_code ignored;
    fs::remove_all(fs::path(outFolder) / key, ignored);
    fs::remove(fs::path(outFolder) / StfName(key), ignored);
}

bool PackageWriter::WritePackage(const PackageParts& parts, const std::string& outFolder,
                                 std::string& error) {
    const fs::path folder = fs::path(outFolder) / parts.key;
    // Written beside the package first and moved in place whole, so that a reader never
    // finds half a package.
    const fs::path staging = fs::path(outFolder) / (parts.key + ".partial");
    std::error_code ec;
    // Clears what a run that broke off may have left, or its files would be moved into place with
    // the new ones.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) {
        error = "cannot make " + staging.string() + ": " + ec.message();
        return false;
    }
    for (const auto& s : parts.symbols) {
        if (!WriteFile(staging / (s.name + ".xml"), s.clipData, error)) return false;
        std::string fields;
        for (const auto& [name, kind] : s.fields) fields += name + " " + kind + "\n";
        if (!WriteFile(staging / (s.name + ".fields"), fields, error)) return false;
    }
    for (const auto& a : parts.atlases) {
        if (!WriteFile(staging / (a.key + ".xml"), a.xml, error)) return false;
        if (!WriteFile(staging / (a.key + ".png"), a.png, error)) return false;
    }
    for (const auto& p : parts.pictures) {
        // A picture's path may hold folders. `ec` is not looked at here, since without the folder
        // WriteFile fails with its own message.
        fs::create_directories((staging / p.path).parent_path(), ec);
        if (!WriteFile(staging / p.path, p.png, error)) return false;
    }
    // A package of pictures alone is no package the game loads.
    if (parts.symbols.empty()) {
        // A folder cannot be renamed onto one that holds files, so the old one goes first. If it
        // could not be removed, the rename fails and sets `ec`.
        fs::remove_all(folder, ec);
        fs::rename(staging, folder, ec);
        if (ec) error = "cannot move the pictures into " + outFolder + ": " + ec.message();
        return !ec;
    }
    std::string stf;
    try {
        stf = StfBytes(parts);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    const fs::path stfFile = fs::path(outFolder) / StfName(parts.key);
    const fs::path stfStaging = fs::path(outFolder) / (StfName(parts.key) + ".partial");
    if (!WriteFile(stfStaging, stf, error)) return false;
    // Up to here the earlier package is untouched. The STF file needs no removal, as renaming a
    // file replaces the one of that name; when the folder cannot be moved, the old STF file stays.
    fs::remove_all(folder, ec);
    fs::rename(staging, folder, ec);
    if (!ec) fs::rename(stfStaging, stfFile, ec);
    if (ec) {
        error = "cannot move the package into " + outFolder + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace tulvane::content
