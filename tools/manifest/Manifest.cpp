// Writes the content manifests of a folder: every file below it (the manifests folder
// left out) as <asset url="relative/path" hash="md5 hex"/>, sorted by path.
//   tulvane-manifest FOLDER OUTPUT.xml...
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/Md5.h"

namespace fs = std::filesystem;

namespace {

// Works on one source character at a time, so the & of a replacement is not escaped again: a&b<c
// becomes a&amp;b&lt;c. An apostrophe may stay as it is, since the attributes are written in
// double quotes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tulvane-manifest FOLDER OUTPUT.xml...\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<std::string> paths;
    // A missing folder is no error: it gives a manifest without assets.
    if (fs::exists(root)) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            // rfind from position 0 tests for a prefix, so only the manifests folder directly
            // below the root is left out. Otherwise manifests written there would be listed, with
            // their hashes, on the next run.
            if (rel.rfind("manifests/", 0) == 0) continue;
            paths.push_back(rel);
        }
    }
    std::sort(paths.begin(), paths.end());
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<manifest>\n";
    for (const auto& rel : paths) {
        // Binary mode makes the hash cover the file's exact bytes.
        std::ifstream in(root / rel, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        xml += "  <asset url=\"" + Escaped(rel) + "\" hash=\"" +
               tulvane::platform::Md5::Hex(bytes) + "\"/>\n";
    }
    xml += "</manifest>\n";
    // Each output gets the same text. The first one that fails ends the run with 1, and those
    // before it stay written.
    for (int i = 2; i < argc; ++i) {
        fs::create_directories(fs::path(argv[i]).parent_path());
        std::ofstream out(argv[i], std::ios::binary);
        out << xml;
        if (!out) {
            std::cerr << "tulvane-manifest: cannot write " << argv[i] << "\n";
            return 1;
        }
    }
    return 0;
}
