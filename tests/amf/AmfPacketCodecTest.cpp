/*
 * Tests the packet envelope around AMF values: version, headers, messages and body lengths. Small
 * builders make a call packet and an answer packet, which are encoded, decoded and compared, and
 * then cut short to provoke errors. Refusal turns a decoding failure into its message text, so
 * that the malformed cases can check the reason as well as the fact. EncodeCall, which takes
 * arguments that are already encoded, is held to the same bytes as Encode on a whole packet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amf/AmfTestData.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfPacketCodec.h"

using namespace tulvane::platform::amf;
using namespace tulvane::platform::amf::testdata;

namespace {

// Covers both envelope parts at once: a header with its must-understand flag set, and a call with
// three arguments, of which the first is nested.
AmfPacket CallPacket() {
    AmfPacket packet;
    packet.headers.push_back({"Credentials", true, Bag({{"user", Text("ada")}})});
    AmfValue block = Bag({{"userId", Text("u1")}, {"params", Bag({{"1", Text("x")}})}});
    packet.messages.push_back(AmfMessage::Call("Comm.processActions", "/1",
                                               {block, Bag({{"1", Text("x")}}), Text("0123abcd")}));
    return packet;
}

// The timestamp lies above the 29-bit integer range, so Number stores it as a double. The second
// answer has a null body, which must survive as a value of its own.
AmfPacket AnswerPacket() {
    AmfPacket packet;
    packet.messages.push_back(
        AmfMessage::Answer("/1/onResult", "null", Bag({{"timestamp", AmfValue::Number(1.7e9)}})));
    packet.messages.push_back(AmfMessage::Answer("/2/onResult", "null", AmfValue::Null()));
    return packet;
}

// Returns the error text, or an empty string when decoding succeeds, so callers can compare with
// "" to assert acceptance. Exceptions other than AmfError pass through and fail the test.
std::string Refusal(const std::string& bytes, const AmfLimits& limits = {}) {
    try {
        AmfPacketCodec::Decode(bytes, limits);
        return "";
    } catch (const AmfError& e) {
        return e.what();
    }
}

TEST(AmfPacketCodec, WritesTheEnvelope) {
    AmfPacket packet;
    packet.messages.push_back(AmfMessage::Call("a", "/1", {AmfValue::Null()}));
    // The body length of 7 counts the strict array marker 0x0A, the four-byte argument count, and
    // the two bytes 0x11, 0x01 for a null switched to AMF 3.
    std::string expected = Bytes({0x00, 0x03,              // version
                                  0x00, 0x00,              // no headers
                                  0x00, 0x01,              // one message
                                  0x00, 0x01, 'a',         // target
                                  0x00, 0x02, '/',  '1',   // response
                                  0x00, 0x00, 0x00, 0x07,  // body length
                                  0x0A, 0x00, 0x00, 0x00, 0x01, 0x11, 0x01});
    EXPECT_EQ(Hex(AmfPacketCodec::Encode(packet)), Hex(expected));
}

TEST(AmfPacketCodec, CallsAndAnswersRoundTrip) {
    for (const AmfPacket& packet : {CallPacket(), AnswerPacket()}) {
        std::string bytes = AmfPacketCodec::Encode(packet);
        AmfPacket back = AmfPacketCodec::Decode(bytes);
        EXPECT_TRUE(back == packet);
        // Encoding the decoded packet again also catches differences that equality might not look
        // at.
        EXPECT_EQ(AmfPacketCodec::Encode(back), bytes);
    }
    AmfPacket call = AmfPacketCodec::Decode(AmfPacketCodec::Encode(CallPacket()));
    const std::vector<AmfValue>* arguments = call.messages[0].arguments();
    ASSERT_NE(arguments, nullptr);
    EXPECT_EQ(arguments->size(), 3u);
    EXPECT_EQ(*(*arguments)[2].string(), "0123abcd");
    EXPECT_TRUE(call.headers[0].mustUnderstand);
    // An answer has a single body value and no argument list, so arguments() gives null even
    // before any encoding.
    EXPECT_EQ(AnswerPacket().messages[0].arguments(), nullptr);
}

TEST(AmfPacketCodec, EachValueHasItsOwnReferenceTables) {
    AmfPacket packet;
    packet.messages.push_back(AmfMessage::Call("m", "/1", {Text("same"), Text("same")}));
    std::string bytes = AmfPacketCodec::Encode(packet);
    // 0x11 switches to AMF 3, 0x06 marks a text, and 0x09 is the inline length 4 * 2 + 1. With a
    // table shared between the arguments, the second text would shrink to a reference and the
    // second search would find nothing.
    std::string inlineText = Bytes({0x11, 0x06, 0x09, 's', 'a', 'm', 'e'});
    std::size_t first = bytes.find(inlineText);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(bytes.find(inlineText, first + 1), std::string::npos);
}

// The remoting client writes its calls this way: any byte that differs from the packet
// codec's own call is a call the gateway reads otherwise.
TEST(AmfPacketCodec, ACallOfWrittenArgumentsIsTheCallOfThoseArguments) {
    const std::vector<AmfValue> arguments = {
        Bag({{"userId", Text("u1")}, {"params", Bag({{"1", Text("x")}})}}), Bag({{"1", Text("x")}}),
        Text("0123abcd"), AmfValue::Null()};
    // Runs over each prefix of the list, from no arguments to all four, so that the count and the
    // body length are checked for the empty call too.
    for (std::size_t count = 0; count <= arguments.size(); ++count) {
        const std::vector<AmfValue> some(arguments.begin(),
                                         arguments.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<std::string> written;
        for (const AmfValue& argument : some) written.push_back(AmfEncoder::Encode(argument));
        AmfPacket packet;
        packet.messages.push_back(AmfMessage::Call("Comm.processActions", "/12", some));
        EXPECT_EQ(Hex(AmfPacketCodec::EncodeCall("Comm.processActions", "/12", written)),
                  Hex(AmfPacketCodec::Encode(packet)))
            << count << " arguments";
    }
    EXPECT_THROW(AmfPacketCodec::EncodeCall("\xC3", "/1", {}), AmfError);
    // Names and responses carry a 16-bit length, whose largest value is 65535; this text is one
    // byte longer.
    EXPECT_THROW(AmfPacketCodec::EncodeCall("m", std::string(65536, 'r'), {}), AmfError);
}

TEST(AmfPacketCodec, RefusesEveryTruncation) {
    std::string bytes = AmfPacketCodec::Encode(CallPacket());
    // The length stops short of the full packet. The counts and lengths stand ahead of the data
    // they describe, so a prefix can't pass for a smaller complete packet.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_THROW(AmfPacketCodec::Decode(bytes.substr(0, length)), AmfError) << length;
    }
}

// The reason is a fragment that the error message must contain. It ties each case to the check it
// is meant to reach, since another error would also throw AmfError.
struct MalformedCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

// A packet of one message "m" with the response "r", the given body length and body.
std::string OneMessage(std::string length, std::string body) {
    return Bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 'm', 0x00, 0x01, 'r'}) + length +
           body;
}

TEST(AmfPacketCodec, RefusesMalformedPackets) {
    // A four-byte body length with the value 2, for the cases whose body is two bytes long.
    const std::string four = Bytes({0, 0, 0, 2});
    // Where one check could hide another, the bytes are chosen to get past the earlier one. The
    // oversized argument count, for example, comes with the unknown length 0xFFFFFFFF, so the body
    // length can't be what is refused. In "body shorter than its length", three bytes are present
    // but the value ends after two.
    const MalformedCase cases[] = {
        {"unknown version", Bytes({0x00, 0x02, 0x00, 0x00, 0x00, 0x00}), "version 2"},
        {"trailing bytes", Bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}), "trailing"},
        {"header count beyond the input", Bytes({0x00, 0x03, 0xFF, 0xFF}), "count"},
        {"body shorter than its length", OneMessage(Bytes({0, 0, 0, 3}), Bytes({0x11, 0x01, 0x01})),
         "does not match"},
        {"body length beyond the input", OneMessage(Bytes({0, 0, 1, 0}), Bytes({0x11, 0x01})),
         "count"},
        {"body that is an AMF 0 text", OneMessage(four, Bytes({0x02, 0x00})), "strict array"},
        {"argument that is not AMF 3",
         OneMessage(Bytes({0, 0, 0, 6}), Bytes({0x0A, 0, 0, 0, 1, 0x05})), "AMF 3 value"},
        {"argument count beyond the input",
         OneMessage(Bytes({0xFF, 0xFF, 0xFF, 0xFF}), Bytes({0x0A, 0x7F, 0xFF, 0xFF, 0xFF})),
         "count"},
        {"bad AMF 3 inside", OneMessage(four, Bytes({0x11, 0x07})), "marker 0x07"},
        {"target that is not UTF-8", Bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0xC3}),
         "UTF-8"},
        {"must-understand flag of 2",
         Bytes({0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 'h', 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x01,
                0x00, 0x00}),
         "must-understand"},
    };
    for (const MalformedCase& c : cases) {
        // If a packet were accepted, Refusal would give an empty string, the fragment would not be
        // found, and the case would fail.
        EXPECT_NE(Refusal(c.bytes).find(c.reason), std::string::npos)
            << c.name << ": " << Refusal(c.bytes);
    }
}

// A body length of 0xFFFFFFFF means that the sender did not state one, so the end of the body
// follows from the value itself.
TEST(AmfPacketCodec, AcceptsAnUnknownBodyLength) {
    AmfPacket packet = AmfPacketCodec::Decode(
        OneMessage(Bytes({0xFF, 0xFF, 0xFF, 0xFF}), Bytes({0x11, 0x06, 0x03, 'x'})));
    ASSERT_EQ(packet.messages.size(), 1u);
    EXPECT_EQ(*packet.messages[0].body.string(), "x");
}

TEST(AmfPacketCodec, RefusesInputAboveTheSizeLimit) {
    std::string bytes = AmfPacketCodec::Encode(AnswerPacket());
    AmfLimits limits;
    // The limit is inclusive: input of exactly this size is decoded, and a limit one byte lower
    // refuses it.
    limits.maxInputBytes = bytes.size();
    EXPECT_EQ(Refusal(bytes, limits), "");
    limits.maxInputBytes = bytes.size() - 1;
    EXPECT_NE(Refusal(bytes, limits).find("exceeds the limit"), std::string::npos);
}

TEST(AmfPacketCodec, RefusesToWriteWhatCannotTravel) {
    AmfPacket longTarget;
    longTarget.messages.push_back(AmfMessage::Answer(std::string(65536, 't'), "r", {}));
    EXPECT_THROW(AmfPacketCodec::Encode(longTarget), AmfError);

    AmfPacket badTarget;
    badTarget.messages.push_back(AmfMessage::Answer("\xC3", "r", {}));
    EXPECT_THROW(AmfPacketCodec::Encode(badTarget), AmfError);

    AmfPacket notAList;
    AmfMessage message = AmfMessage::Answer("m", "r", Text("x"));
    // Forces a mismatch between form and body: the message claims an argument list while its body
    // is a text, so there are no elements to write as arguments.
    message.form = AmfMessage::BodyForm::ArgumentList;
    notAList.messages.push_back(message);
    EXPECT_THROW(AmfPacketCodec::Encode(notAList), AmfError);
}

}  // namespace
