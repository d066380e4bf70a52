/*
 * Exercises the package parser on bytes that StfFileWriter produces from the small packages in
 * stfpackages. Well-formed input is checked field by field, while damaged input has to end in a
 * StfReadError whose code, progress text and position tell how far the read came. The damage is
 * done by patching or cutting bytes at offsets worked out from the package layout, so a layout
 * change in the writer means new offsets here. A last test applies seeded random edits and accepts
 * either a result or a read error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "framework/graphics/renderer/pexa/stf/StfReadError.h"
#include "graphics/StfPackages.h"

using tulvane::StfFileContents;
using tulvane::StfFileParser;
using tulvane::StfFileWriter;
using tulvane::StfReadError;

namespace {

// Drops the progress, so it suits tests that need just the result or the type of the exception;
// tests that check how far a read came call StfFileParser::Parse themselves.
StfFileContents Parse(const std::string& bytes) {
    StfFileParser::Progress progress;
    return StfFileParser::Parse(bytes, progress);
}

// Writes four bytes with the highest first, the order the package uses for its counts and lengths:
// -5 becomes FF FF FF FB. The cast to unsigned keeps the shifts free of sign extension. The caller
// must make sure that at + 4 lies within the string.
void PutI32(std::string& bytes, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (24 - 8 * i));
}

}  // namespace

TEST(StfFileParser, WrappedDescriptionsReadAsPlainOnes) {
    auto package = stfpackages::Package(2);
    const auto plain = Parse(StfFileWriter::Write(package));
    package.wrapDescriptions = true;
    // Same package as before except for the wrapping, so a difference in symbols or atlases can
    // come from the inflate step alone.
    const auto wrapped = Parse(StfFileWriter::Write(package));
    EXPECT_FALSE(plain.wrappedDescriptions);
    EXPECT_TRUE(wrapped.wrappedDescriptions);
    ASSERT_EQ(plain.symbols.size(), 2u);
    ASSERT_EQ(wrapped.symbols.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(plain.symbols[i].name, "Sym" + std::to_string(i));
        EXPECT_EQ(wrapped.symbols[i].name, plain.symbols[i].name);
        EXPECT_EQ(wrapped.symbols[i].document, plain.symbols[i].document);
        EXPECT_EQ(wrapped.atlases[i], plain.atlases[i]);
    }
    EXPECT_EQ(wrapped.images.size(), 2u);
}

TEST(StfFileParser, TheFormatByteSplitsIntoFormatAndFlagsAndAnyVersionIsRead) {
    auto package = stfpackages::Package(1);
    package.version = -7;
    package.formatByte = 0xC1;
    // 0xC1 is 1100 0001 in binary: the low bits give format 1 and the two top bits set the mipmap
    // and compression flags. The version of -7 comes back unchanged, which shows that the parser
    // does not refuse a package by its version.
    const auto read = Parse(StfFileWriter::Write(package));
    EXPECT_EQ(read.version, -7);
    EXPECT_EQ(read.textureFormat, 1);
    EXPECT_TRUE(read.useMipMaps);
    EXPECT_TRUE(read.gpuCompressed);
    EXPECT_EQ(read.images.size(), 1u);

    package.formatByte = 0x44;
    package.blobs.push_back({0, "gpu data"});
    StfFileParser::Progress progress;
    // 0x44 is 0100 0100, which leaves format 4 once the flag bit is taken off. The refusal comes
    // after the descriptions were read, hence the progress "read atlases". A plain EXPECT_THROW
    // could not look at the code, progress and message.
    try {
        StfFileParser::Parse(StfFileWriter::Write(package), progress);
        FAIL() << "GPU texture data was read";
    } catch (const StfReadError& error) {
        EXPECT_EQ(error.code(), StfReadError::UNSUPPORTED_FORMAT);
        EXPECT_EQ(error.progress(), "read atlases");
        EXPECT_NE(std::string(error.what()).find("texture format 4"), std::string::npos);
    }
}

TEST(StfFileParser, MalformedPackagesFailWithTheProgressTheyReached) {
    const std::string good = StfFileWriter::Write(stfpackages::Package(1));
    auto wrappedPackage = stfpackages::Package(1);
    wrappedPackage.wrapDescriptions = true;
    const std::string wrapped = StfFileWriter::Write(wrappedPackage);
    // Offsets in an unwrapped package with one symbol: six header bytes, the symbol count at 6,
    // the symbol's length at 10 and its text from 14. The atlas count follows directly after that
    // text. In a wrapped package offset 6 holds the length of the compressed block instead.
    const std::size_t symbolLength = 10,
                      atlasCountAt = 14 + stfpackages::Package(1).symbols[0].size();
    struct Case {
        const char* what;
        std::string bytes;
        StfReadError::Code code;
        const char* progress;
    };
    // Takes the bytes by value, so each case differs from its base package by one patched number
    // and the bases stay intact.
    auto with = [](std::string bytes, std::size_t at, std::int32_t v) {
        PutI32(bytes, at, v);
        return bytes;
    };
    std::string notXml = good;
    // Offset 14 is the opening '<' of the symbol's document.
    notXml[14] = '>';
    std::string notPng = good;
    notPng[notPng.size() - 20] ^= 0x55;  // inside the image, past its header: still reads
    std::string badSignature = good;
    // The image is the last thing in the package, so the package size less the image size is the
    // first byte of the PNG signature.
    badSignature[good.size() - stfpackages::Png(8, 8, 0x102030).size()] = 'x';
    // Cuts off the image, its four length bytes and the four bytes of the image count, then builds
    // a block of two images for a package that describes one atlas.
    std::string extraImage =
        good.substr(0, good.size() - stfpackages::Png(8, 8, 0x102030).size() - 8);
    // The explicit length of 4 is needed because a string made from the bare literal would end at
    // its first zero byte.
    extraImage += std::string("\0\0\0\2", 4);
    for (int i = 0; i < 2; ++i) {
        const std::string png = stfpackages::Png(8, 8, 0x102030);
        // The image length is four bytes, high byte first. The upper two are written as zero,
        // which holds as long as the PNG is shorter than 65536 bytes.
        extraImage += std::string("\0\0", 2) + static_cast<char>(png.size() >> 8) +
                      static_cast<char>(png.size()) + png;
    }
    std::string badZlib = wrapped;
    // The compressed data start at 10, behind their length, so 12 is the first byte after the
    // two-byte zlib header.
    badZlib[12] ^= 0x7F;
    // Rows follow the order of the read, and the progress names the last step that was finished,
    // not the one that failed. Unwrapped packages pass through "uncompressed xml" as well. A cut
    // can give two codes: the atlas description cut after two characters reports ENDS_EARLY, while
    // an image shorter than its stated length reports BAD_LENGTH.
    const Case cases[] = {
        {"header cut short", good.substr(0, 5), StfReadError::ENDS_EARLY, "got asset"},
        {"wrapped length below 0", with(wrapped, 6, -1), StfReadError::BAD_LENGTH, "read header"},
        {"wrapped length past the end", with(wrapped, 6, 1 << 30), StfReadError::BAD_LENGTH,
         "read header"},
        {"zlib data that does not inflate", badZlib, StfReadError::NOT_INFLATABLE, "read header"},
        {"symbol count past the end", with(good, 6, 0x7FFFFFFF), StfReadError::BAD_LENGTH,
         "uncompressed xml"},
        {"symbol length below 0", with(good, symbolLength, -5), StfReadError::BAD_LENGTH,
         "uncompressed xml"},
        {"symbol that is not XML", notXml, StfReadError::NOT_XML, "uncompressed xml"},
        {"atlas count below 0", with(good, atlasCountAt, -1), StfReadError::BAD_LENGTH, "read xml"},
        {"atlas description cut short", good.substr(0, atlasCountAt + 10), StfReadError::ENDS_EARLY,
         "read xml"},
        {"image block cut short", good.substr(0, good.size() - 3), StfReadError::BAD_LENGTH,
         "read atlases"},
        {"image count missing",
         good.substr(0, good.size() - stfpackages::Png(8, 8, 0x102030).size() - 6),
         StfReadError::ENDS_EARLY, "read atlases"},
        {"more images than descriptions", extraImage, StfReadError::ATLAS_INDEX, "read atlases"},
        {"image that is no PNG file", badSignature, StfReadError::NOT_PNG, "read atlases"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StfFileParser::Progress progress;
        try {
            StfFileParser::Parse(c.bytes, progress);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "read";
        } catch (const StfReadError& error) {
            EXPECT_EQ(error.code(), c.code) << error.what();
            EXPECT_EQ(error.progress(), c.progress);
            // The position may equal the size, for a read that stopped at the very end, but must
            // not lie past it.
            EXPECT_LE(error.position(), c.bytes.size());
        }
    }
    EXPECT_NO_THROW(Parse(notPng));  // the decoder finds that one
}

TEST(StfFileParser, WrappedDescriptionsInflateOnlyUpToTheCap) {
    StfFileWriter::Package package;
    // One document of spaces past the cap: a few hundred kilobytes wrapped.
    package.symbols.push_back(std::string(StfFileParser::MAX_DESCRIPTION_BYTES + 16, ' '));
    package.wrapDescriptions = true;
    StfFileParser::Progress progress;
    try {
        StfFileParser::Parse(StfFileWriter::Write(package), progress);
        FAIL() << "read";
    } catch (const StfReadError& error) {
        // The progress is still "read header", so the cap takes effect while inflating. The spaces
        // are no XML either, but the read does not get as far as finding that out.
        EXPECT_EQ(error.code(), StfReadError::TOO_LARGE);
        EXPECT_EQ(error.progress(), "read header");
    }
}

// A bounded run of mutated packages: every one reads or fails as a read error.
TEST(StfFileParser, MutatedPackagesReadOrFailCleanly) {
    auto plain = stfpackages::Package(2);
    auto wrapped = plain;
    wrapped.wrapDescriptions = true;
    const std::string seeds[] = {StfFileWriter::Write(plain), StfFileWriter::Write(wrapped)};
    // A fixed seed makes a failing round come back on the next run of the same build.
    std::mt19937 random(1234);
    int failed = 0;
    for (int round = 0; round < 4000; ++round) {
        // Even rounds start from the plain package and odd ones from the wrapped one, 2000 rounds
        // each.
        std::string bytes = seeds[round % 2];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0:
                    bytes[at] = static_cast<char>(random());
                    break;
                case 1:
                    bytes.resize(at);
                    break;
                case 2:
                    // PutI32 does not check its range, so an edit in the last three bytes is
                    // skipped.
                    if (at + 4 <= bytes.size())
                        PutI32(bytes, at, static_cast<std::int32_t>(random()));
                    break;
                default:
                    bytes.insert(at, 1 + random() % 8, static_cast<char>(random()));
                    break;
            }
            // A cut at 0 empties the string, and the next edit would then take a remainder by
            // zero.
            if (bytes.empty()) bytes = "x";
        }
        try {
            // Exceptions of another type are not caught here and so fail the test.
            Parse(bytes);
        } catch (const StfReadError&) {
            ++failed;
        }
    }
    // Guards against edits so mild that the failure paths were not reached at all.
    EXPECT_GT(failed, 0);
}
