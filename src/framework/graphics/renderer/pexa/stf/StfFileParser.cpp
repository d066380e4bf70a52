/*
 * Checks and splits the bytes of one package into descriptions and image positions. Parse reads
 * the header, then the descriptions, either straight from the package or from an inflated copy,
 * and then the images, which lie in the package itself in both cases. Reads go through Reader,
 * whose take is the one place that moves the position. Failures leave as StfReadError carrying the
 * shared Progress, so its name is changed only after a step is done.
 */
#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"

#include <zlib.h>
#include <pugixml.hpp>

#include <cstdint>

#include "framework/graphics/renderer/pexa/stf/StfFileVersion.h"
#include "framework/graphics/renderer/pexa/stf/StfReadError.h"
#include "platform/runtime/PngCodec.h"

namespace tulvane {

namespace {

// Big-endian fields of one buffer, every read checked against its end.
class Reader {
public:
    // Holds only a view, so the buffer must outlive the reader. Position tracking is off for the
    // inflated block, whose offsets would mean nothing in the package.
    Reader(std::string_view bytes, StfFileParser::Progress& progress, bool tracksPosition)
        : bytes_(bytes), progress_(progress), tracks_(tracksPosition) {}

    std::size_t position() const { return pos_; }
    std::size_t left() const { return bytes_.size() - pos_; }

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)[0]); }
    std::uint16_t u16() {
        const auto b = take(2);
        return static_cast<std::uint16_t>(byte(b, 0) << 8 | byte(b, 1));
    }
    std::int32_t i32() {
        const auto b = take(4);
        // Built up unsigned, so a high top byte is not shifted into a sign bit; FF FF FF FF comes
        // out as -1.
        const std::uint32_t v = std::uint32_t{byte(b, 0)} << 24 | std::uint32_t{byte(b, 1)} << 16 |
                                std::uint32_t{byte(b, 2)} << 8 | byte(b, 3);
        return static_cast<std::int32_t>(v);
    }
    // A length or count of items at least `minItemSize` bytes each, which must fit in
    // what is left.
    std::size_t count(const char* what, std::size_t minItemSize = 1) {
        const std::int32_t n = i32();
        if (n < 0) fail(StfReadError::BAD_LENGTH, std::string(what) + " below 0");
        // Dividing what is left avoids a product that could overflow. With 10 bytes left and items
        // of at least 4, a count of 2 passes and 3 fails.
        if (static_cast<std::size_t>(n) > left() / minItemSize)
            fail(StfReadError::BAD_LENGTH,
                 std::string(what) + " " + std::to_string(n) + " runs past the end");
        return static_cast<std::size_t>(n);
    }
    std::string_view bytes(std::size_t n) { return take(n); }

    [[noreturn]] void fail(StfReadError::Code code, const std::string& detail) const {
        throw StfReadError(code, detail, progress_.name, progress_.position);
    }

private:
    static unsigned byte(std::string_view b, std::size_t i) {
        return static_cast<unsigned char>(b[i]);
    }
    std::string_view take(std::size_t n) {
        // Compared with what is left and not as pos_ + n, which could wrap around for a huge n.
        if (n > left()) fail(StfReadError::ENDS_EARLY, "the data ends early");
        const std::string_view out = bytes_.substr(pos_, n);
        pos_ += n;
        if (tracks_) progress_.position = pos_;
        return out;
    }

    std::string_view bytes_;
    StfFileParser::Progress& progress_;
    bool tracks_;
    std::size_t pos_ = 0;
};

// Inflates a whole zlib stream into a string that grows step by step, since the final size is not
// known beforehand. `at` serves only to report errors.
std::string Inflate(std::string_view in, const Reader& at) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) at.fail(StfReadError::NOT_INFLATABLE, "zlib cannot start");
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= StfFileParser::MAX_DESCRIPTION_BYTES) {
            // fail throws, so zlib's state has to be freed first.
            inflateEnd(&z);
            at.fail(StfReadError::TOO_LARGE,
                    "the descriptions inflate beyond " +
                        std::to_string(StfFileParser::MAX_DESCRIPTION_BYTES) + " bytes");
        }
        // Room for four times the input, at least 65536 bytes, but no more than the limit still
        // allows: 1000 bytes in give a step of 65536, 100000 give 400000.
        const std::size_t step =
            std::min<std::size_t>(std::max<std::size_t>(in.size() * 4, 1 << 16),
                                  StfFileParser::MAX_DESCRIPTION_BYTES - out.size());
        const std::size_t had = out.size();
        out.resize(had + step);
        // Taken anew in each round, because resize may have moved the string's memory.
        z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        z.avail_out = static_cast<uInt>(step);
        status = inflate(&z, Z_NO_FLUSH);
        // Cuts off the part of the step that inflate did not fill, so out.size() counts real bytes
        // only.
        out.resize(had + (step - z.avail_out));
        // With input left the loop goes on with fresh room. Without any, the stream was cut short:
        // the loop ends and the check below reports it.
        if (status == Z_BUF_ERROR && z.avail_in > 0) status = Z_OK;  // room ran out
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        at.fail(StfReadError::NOT_INFLATABLE, "the descriptions are no whole zlib stream");
    return out;
}

pugi::xml_document ParseXml(std::string_view text, const char* what, const Reader& at) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text.data(), text.size());
    if (!result || !doc.document_element())
        at.fail(StfReadError::NOT_XML,
                std::string(what) + " is not well-formed XML (" + result.description() + ")");
    return doc;
}

void ReadDescriptions(Reader& in, StfFileContents& out, StfFileParser::Progress& progress) {
    // The minimum item size is that of the length field before each text: 4 bytes for symbols, 2
    // for atlases. That bounds the reserve below by the data really present.
    const std::size_t symbols = in.count("symbol count", 4);
    out.symbols.reserve(symbols);
    for (std::size_t i = 0; i < symbols; ++i) {
        const std::string_view text = in.bytes(in.count("symbol length"));
        const auto doc = ParseXml(text, "a symbol's clip data", in);
        // Name and text are both copied, as the document ends with this round and the text may lie
        // in the inflated buffer, which Parse frees. A root without a `name` gives an empty name.
        out.symbols.push_back(
            {doc.document_element().attribute("name").value(), std::string(text)});
    }
    progress.name = "read xml";
    const std::size_t atlases = in.count("atlas count", 2);
    out.atlases.reserve(atlases);
    for (std::size_t i = 0; i < atlases; ++i) {
        const std::string_view text = in.bytes(in.u16());
        // Parsed only to refuse malformed XML; the result is discarded and the text itself is
        // kept.
        ParseXml(text, "an atlas description", in);
        out.atlases.emplace_back(text);
    }
    progress.name = "read atlases";
}

// The PNG signature and a header whose size the decoder accepts.
void CheckPng(std::string_view png, const Reader& at) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // 4 each of width and height. The size test stands first because substr throws when it starts
    // past the end.
    if (png.size() < 24 || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR")
        at.fail(StfReadError::NOT_PNG, "an image is no PNG file");
    auto word = [&](std::size_t at) {
        // 64 bits keep a size with its top bit set positive, so it reaches the limit check as a
        // large number and not as a negative one.
        std::int64_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    if (!platform::PngCodec::WithinLimits(word(16), word(20)))
        at.fail(StfReadError::NOT_PNG, "an image is larger than the decoder accepts");
}

void ReadImages(Reader& in, StfFileContents& out) {
    if (out.textureFormat != StfFileVersion::TEXTURE_FORMAT_PNG)
        in.fail(StfReadError::UNSUPPORTED_FORMAT,
                "texture format " + std::to_string(out.textureFormat) +
                    " is GPU texture data; only PNG images (format 1) are read");
    const std::size_t images = in.count("image count", 4);
    // Image i belongs to atlas i, so there may be fewer images than descriptions but not more.
    if (images > out.atlases.size())
        in.fail(StfReadError::ATLAS_INDEX, std::to_string(images) + " images for " +
                                               std::to_string(out.atlases.size()) +
                                               " atlas descriptions");
    out.images.reserve(images);
    for (std::size_t i = 0; i < images; ++i) {
        const std::size_t length = in.count("image length");
        // Read after the length field and before the bytes are taken, so it points at the image's
        // first byte.
        const std::size_t offset = in.position();
        CheckPng(in.bytes(length), in);
        out.images.push_back({offset, length});
    }
}

}  // namespace

StfFileContents StfFileParser::Parse(std::string_view bytes, Progress& progress) {
    StfFileContents out;
    Reader in(bytes, progress, true);
    out.version = in.i32();
    out.wrappedDescriptions = in.u8() != 0;
    const std::uint8_t format = in.u8();
    out.gpuCompressed = (format & StfFileVersion::GPU_COMPRESS_FLAG) != 0;
    out.useMipMaps = (format & StfFileVersion::USE_MIPMAP_FLAG) != 0;
    // The flags share this byte with the format number, so they are masked out; & 0xFF removes the
    // high bits that ~ sets after promotion to int.
    out.textureFormat = format & ~StfFileVersion::ALL_FLAGS & 0xFF;
    progress.name = "read header";
    if (out.wrappedDescriptions) {
        // Takes the wrapped block whole from the package reader, which then stands at the image
        // section. The string must live as long as the reader made on it below.
        const std::string inflated = Inflate(in.bytes(in.count("wrapped length")), in);
        progress.name = "uncompressed xml";
        Reader block(inflated, progress, false);
        ReadDescriptions(block, out, progress);
    } else {
        progress.name = "uncompressed xml";
        ReadDescriptions(in, out, progress);
    }
    ReadImages(in, out);
    return out;
}

}  // namespace tulvane
