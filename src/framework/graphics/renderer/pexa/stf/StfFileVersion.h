/*
 * Gives the version number and the parts of the format byte, which holds a texture format in its
 * low four bits and flags above them.
 */
#pragma once

#include <cstdint>

namespace tulvane {

// Numbers of the .stf header.
struct StfFileVersion {
    static constexpr std::int32_t CURRENT_VERSION = 2;
    static constexpr int TEXTURE_FORMAT_PNG = 1;
    static constexpr int TEXTURE_FORMAT_GPU_UNCOMPRESSED = 2;
    static constexpr int TEXTURE_FORMAT_GPU_IOS = 3;
    static constexpr int TEXTURE_FORMAT_GPU_ANDROID = 4;
    static constexpr int TEXTURE_FORMAT_GPU_ALL = 5;
    static constexpr int TEXTURE_FORMAT_GPU_DIRECTX = 6;
    static constexpr std::uint8_t USE_MIPMAP_FLAG = 64;
    static constexpr std::uint8_t GPU_COMPRESS_FLAG = 128;
    // Masks the upper four bits: 65 is flag 64 plus format 1.
    static constexpr std::uint8_t ALL_FLAGS = 240;
};

}  // namespace tulvane
