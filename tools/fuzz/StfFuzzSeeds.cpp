// Writes the seed inputs of the package reader's fuzzer: small packages with plain and
// wrapped descriptions, with and without images, and one of GPU texture data. Usage:
// tulvane-stf-fuzz-seeds <seed folder> <work folder>; both folders are emptied first.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    for (int i = 1; i < 3; ++i) {
        fs::remove_all(argv[i]);
        fs::create_directories(argv[i]);
    }
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    std::string png, error;
    if (!platform::PngCodec::Encode(4, 4, rgba, png, error)) return 1;
    StfFileWriter::Package plain;
    plain.symbols = {"<clipData name=\"A\"><objects/></clipData>", "<clipData name=\"B\"/>"};
    plain.atlases = {
        "<TextureAtlas imagePath=\"a.png\"><SubTexture name=\"r\" x=\"0\" y=\"0\" "
        "width=\"4\" height=\"4\"/></TextureAtlas>"};
    plain.images = {png};
    StfFileWriter::Package wrapped = plain;
    wrapped.wrapDescriptions = true;
    StfFileWriter::Package empty;
    StfFileWriter::Package gpu = plain;
    gpu.formatByte = 0xC4;
    gpu.blobs = {{0, "blob"}};
    int n = 0;
    for (const auto* package : {&plain, &wrapped, &empty, &gpu})
        std::ofstream(fs::path(argv[1]) / ("seed" + std::to_string(n++) + ".stf"), std::ios::binary)
            << StfFileWriter::Write(*package);
    return 0;
}
