// Writes the seed inputs of the AMF decoder fuzzer: AMF 3 values and remoting packets
// of every kind the codec knows, plus inputs with object references, which the encoder
// itself never writes. Usage: tulvane-amf-fuzz-seeds <seed folder> <work folder>; both
// folders are emptied first.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfObject.h"
#include "platform/amf/AmfPacketCodec.h"

using namespace tulvane::platform::amf;
namespace fs = std::filesystem;

namespace {

AmfValue Text(const char* text) {
    return AmfValue::String(text);
}

AmfValue Bag(std::vector<AmfMember> members) {
    return AmfValue::Object(AmfObject::Anonymous(std::move(members)));
}

AmfValue List(std::vector<AmfValue> elements) {
    return AmfValue::Array(AmfArray(std::move(elements)));
}

// One object that holds the value kinds side by side, so that a single seed reaches many branches
// of the decoder.
AmfValue EveryKind() {
    AmfArray mixed({AmfValue::Integer(7), Text("seven")});
    // This array has both parts filled: two dense elements and one named member. The text "seven"
    // stands in each part.
    mixed.associative.push_back({"name", Text("seven")});
    AmfObject typed = AmfObject::Typed(
        "seed.Glow", {{"blur", AmfValue::Double(4.5)}, {"color", AmfValue::Integer(0xFFCC00)}});
    // The copy keeps the class name and the two fixed members but is also dynamic, so one class
    // name occurs with two different shapes in the same seed.
    AmfObject open = typed;
    open.dynamic = true;
    open.dynamicMembers.push_back({"extra", AmfValue::Null()});
    // The integers include both ends of AMF 3's signed 29-bit range, -268435456 and 268435455. 127
    // is the largest value that fits one byte of the variable-length form, and 16384 the first
    // that needs three. 1700000000 lies above the range. The texts cover an empty one, two-byte
    // and four-byte UTF-8, and a repeat.
    return Bag({{"u", AmfValue::Undefined()},
                {"n", AmfValue::Null()},
                {"flags", List({AmfValue::Boolean(true), AmfValue::Boolean(false)})},
                {"ints", List({AmfValue::Integer(-(1 << 28)), AmfValue::Integer(127),
                               AmfValue::Integer(16384), AmfValue::Integer((1 << 28) - 1)})},
                {"reals", List({AmfValue::Double(0.1), AmfValue::Number(1700000000)})},
                {"texts", List({Text(""), Text("caf\xC3\xA9"), Text("\xF0\x9F\x92\x8D"),
                                Text("caf\xC3\xA9")})},
                {"date", AmfValue::Date(1.7e12)},
                {"bytes", AmfValue::ByteArray({0, 0x0A, 0xFF})},
                {"mixed", AmfValue::Array(std::move(mixed))},
                {"filters", List({AmfValue::Object(typed), AmfValue::Object(typed),
                                  AmfValue::Object(std::move(open))})},
                {"nested", Bag({{"inner", Bag({{"list", List({Bag({})})}})}})}});
}

// Builds a map of three actions keyed "1" to "3". Each carries its key again as the number in
// actionId, and its record id is 100 more, so action 2 updates record 102. The equal shapes repeat
// the same member names and texts within one input.
AmfValue SaveBatch() {
    std::vector<AmfMember> actions;
    for (int i = 1; i <= 3; ++i) {
        actions.push_back(
            {std::to_string(i), Bag({{"type", Text("UpdateHashField")},
                                     {"actionId", AmfValue::Integer(i)},
                                     {"value", Bag({{"id", AmfValue::Integer(100 + i)},
                                                    {"name", Text("Client")}})}})});
    }
    return Bag(std::move(actions));
}

// The order here fixes the file names, since main numbers the seeds by position: six single values
// become seed-0 to seed-5, the two packets seed-6 and seed-7, and the two written by hand seed-8
// and seed-9.
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (const AmfValue& value : {AmfValue::Null(), AmfValue::Integer(-1), AmfValue::Double(-0.0),
                                  Text("text"), EveryKind(), SaveBatch()}) {
        seeds.push_back(AmfEncoder::Encode(value));
    }
    AmfPacket call;
    call.headers.push_back({"Credentials", false, Text("user")});
    // The same batch is passed twice, once nested in the first argument and once as an argument of
    // its own, so equal content occurs at two depths.
    call.messages.push_back(AmfMessage::Call(
        "Comm.processActions", "/1",
        {Bag({{"userId", Text("u1")}, {"params", SaveBatch()}}), SaveBatch(), Text("d41d8cd9")}));
    seeds.push_back(AmfPacketCodec::Encode(call));
    AmfPacket answer;
    answer.messages.push_back(AmfMessage::Answer("/1/onResult", "null", EveryKind()));
    answer.messages.push_back(AmfMessage::Answer(
        "/2/onStatus", "null", Bag({{"code", Text("Server.Error")}, {"level", Text("error")}})));
    seeds.push_back(AmfPacketCodec::Encode(answer));
    // [{a: 1}, reference to that object], and a date referred to again.
    seeds.push_back(
        std::string("\x09\x05\x01\x0A\x0B\x01\x03"
                    "a\x04\x01\x01\x0A\x02",
                    13));
    // The length is given because the bytes contain zeros; without it the string would end at the
    // first of them.
    seeds.push_back(
        std::string("\x09\x05\x01\x08\x01\x00\x00\x00\x00\x00\x00\x00\x00\x08\x02", 15));
    return seeds;
}

// Deletes the folder with everything below it, then creates it again along with any parents it
// lacks. A folder that does not exist yet is no error; other file system failures throw and end
// the program.
void Empty(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

}  // namespace

int main(int argc, char** argv) {
    // The count is checked before anything else because the next steps delete whatever the two
    // arguments name. Wrong usage returns 2, a failed write 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <seed folder> <work folder>\n", argv[0]);
        return 2;
    }
    fs::path seedFolder = argv[1];
    Empty(seedFolder);
    // The work folder must not contain the seed folder, or this call would delete the folder just
    // created.
    Empty(argv[2]);
    std::vector<std::string> seeds = Seeds();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        // Binary mode keeps a 0x0A byte from being rewritten as a line ending on platforms that
        // translate them.
        std::ofstream file(seedFolder / ("seed-" + std::to_string(i) + ".amf"), std::ios::binary);
        file.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
        // A file that could not be opened fails the write as well, so this one test covers both.
        if (!file) {
            std::fprintf(stderr, "cannot write seed %zu\n", i);
            return 1;
        }
    }
    std::printf("%zu seeds in %s\n", seeds.size(), seedFolder.c_str());
    return 0;
}
