/*
 * Reads the signing key whole from its file and strips only trailing line ends; spaces and inner
 * line breaks stay part of the key.
 */
#include "gameserver/SigningKeyFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tulvane::gameserver {

std::string SigningKeyFile::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the key file " + file.string());
    std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    // Checked after stripping, so a file of bare line ends counts as empty.
    if (key.empty()) throw std::runtime_error("no signing key in " + file.string());
    return key;
}

}  // namespace tulvane::gameserver
