/*
 * Serialises a package into one byte string: version, wrap marker, format byte, descriptions, then
 * images or texture blobs. The descriptions are built as a separate block first, so that they can
 * be written plain or compressed as a whole.
 */
#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace tulvane {

namespace {

// Writes the low 32 bits, highest byte first: 300 becomes 0, 0, 1, 44.
void I32(std::string& out, std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    out += static_cast<char>(u >> 24);
    out += static_cast<char>(u >> 16);
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u);
}

void Sized(std::string& out, const std::string& bytes) {
    I32(out, static_cast<std::int64_t>(bytes.size()));
    out += bytes;
}

std::string Deflate(const std::string& in) {
    // compressBound gives the largest size the result can have; compress2 then replaces it with
    // the real one, to which the buffer is cut below.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress the descriptions");
    out.resize(size);
    return out;
}

}  // namespace

std::string StfFileWriter::Descriptions(const Package& package) {
    std::string out;
    I32(out, static_cast<std::int64_t>(package.symbols.size()));
    for (const auto& symbol : package.symbols) Sized(out, symbol);
    I32(out, static_cast<std::int64_t>(package.atlases.size()));
    for (const auto& atlas : package.atlases) {
        // The length is stored in two bytes, so 65,535 is the largest that fits; symbols have a
        // four-byte length instead.
        if (atlas.size() > 0xFFFF)
            throw std::invalid_argument("an atlas description over 65,535 bytes");
        out += static_cast<char>(atlas.size() >> 8);
        out += static_cast<char>(atlas.size());
        out += atlas;
    }
    return out;
}

std::string StfFileWriter::Write(const Package& package) {
    std::string out;
    I32(out, package.version);
    out += static_cast<char>(package.wrapDescriptions ? 1 : 0);
    out += static_cast<char>(package.formatByte);
    const std::string descriptions = Descriptions(package);
    if (package.wrapDescriptions)
        Sized(out, Deflate(descriptions));
    else
        out += descriptions;
    // The flags are masked off before the comparison: 193 (128 + 64 + 1) still counts as format 1
    // and writes the images.
    if ((package.formatByte & ~StfFileVersion::ALL_FLAGS & 0xFF) ==
        StfFileVersion::TEXTURE_FORMAT_PNG) {
        I32(out, static_cast<std::int64_t>(package.images.size()));
        for (const auto& image : package.images) Sized(out, image);
    } else {
        // Blobs name their atlas by index, whereas images are written without one and are matched
        // by position.
        I32(out, static_cast<std::int64_t>(package.blobs.size()));
        for (const auto& blob : package.blobs) {
            I32(out, blob.atlasIndex);
            Sized(out, blob.data);
        }
    }
    return out;
}

}  // namespace tulvane
