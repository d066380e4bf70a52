/*
 * Exports records and collections to XML and reads them back, then feeds the readers input that
 * they must refuse. An export names its key, its kind and a record class; reading looks that class
 * up in RecordClassRegistry, makes the records with the registered factory and fills them from the
 * JSON in the content element. The owner is not part of the XML and is given by the caller. The
 * fixture registers TestRecord under the name used in the exports, and the log shows whether a
 * read raised a warning.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "data/DataFixture.h"
#include "framework/data/RecordClassRegistry.h"

namespace tulvane::testing {
namespace {

class RecordXmlTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The registry is shared by the whole process, so it is reset before and after each test:
        // a class registered elsewhere could otherwise turn an expected refusal into a success.
        RecordClassRegistry::ResetForTests();
        RecordClassRegistry::Register("TestRecord", DataObject::Factory<TestRecord>());
    }
    void TearDown() override {
        RecordClassRegistry::ResetForTests();
        DataTest::TearDown();
    }

    // Raw format without a declaration gives one line with no indentation, which lets the tests
    // compare the whole text.
    static std::string Text(const pugi::xml_document& document) {
        std::ostringstream out;
        document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        return out.str();
    }
    static std::shared_ptr<TestRecord> Record(const std::string& fieldKey,
                                              const std::string& json) {
        auto record = std::make_shared<TestRecord>();
        // An empty field key stands for a record on its own and is stored as null; any other key
        // makes it a member of a collection.
        record->setupFromData(me(), "client", fieldKey.empty() ? Value::Null() : Value(fieldKey),
                              CompatibilityUtil::JSONDecode(json));
        return record;
    }
};

TEST_F(RecordXmlTest, ARecordRoundTripsWithoutTheServersBookkeeping) {
    // The two redis fields stand between and after the game's own, so the expected text also shows
    // that the remaining fields keep their order.
    const auto record = Record("", R"({"type":"bride","redis_key":"u1_client","hearts":2,)"
                                   R"("redis_time":1700000000})");
    const pugi::xml_document xml = record->getXML("TestRecord");
    EXPECT_EQ(Text(xml), R"(<data key="client" objectClass="TestRecord" type="DataObject">)"
                         R"(<content>{"type":"bride","hearts":2}</content></data>)");
    // The live record lost them too.
    EXPECT_EQ(Json(record->data()), R"({"type":"bride","hearts":2})");

    // Reading takes two steps: CreateFromXML() picks the class from objectClass and makes the
    // object, and setupFromXML() then fills that object.
    const auto made = DataObject::CreateFromXML(xml.child("data"));
    ASSERT_TRUE(std::dynamic_pointer_cast<TestRecord>(made));
    ASSERT_TRUE(made->setupFromXML(Value("u9"), xml.child("data")));
    // The record was exported for one player and now belongs to u9, the uid passed to
    // setupFromXML().
    EXPECT_EQ(made->uid(), Value("u9"));
    EXPECT_EQ(made->key(), "client");
    EXPECT_TRUE(made->fieldKey().isNull());
    EXPECT_EQ(Json(made->data()), R"({"type":"bride","hearts":2})");
    EXPECT_TRUE(logged.empty());
}

TEST_F(RecordXmlTest, ACollectionRoundTripsWithRecordsOfTheNamedClass) {
    DataHash hash;
    hash.setupNew(me(), "client");
    // Bookkeeping is removed from the members of a collection too: redis_time is gone from the
    // text below.
    hash.setField("1", Record("1", R"({"type":"bride","redis_time":5})"));
    hash.setField("3", Record("3", R"({"type":"groom"})"));
    const pugi::xml_document xml = hash.getXML("TestRecord");
    EXPECT_EQ(Text(xml),
              R"(<data key="client" objectClass="TestRecord" type="DataHash">)"
              R"(<content>{"1":{"type":"bride"},"3":{"type":"groom"}}</content></data>)");

    DataHash read;
    // The collection is a plain DataHash that is told nothing about TestRecord; the class of its
    // members comes from the XML.
    ASSERT_TRUE(read.setupFromXML(Value("u9"), xml.child("data")));
    EXPECT_EQ(read.key(), "client");
    EXPECT_EQ(read.objectList().asBag()->keys(), (std::vector<std::string>{"1", "3"}));
    const auto groom = std::dynamic_pointer_cast<TestRecord>(read.getField("3"));
    ASSERT_TRUE(groom);
    // Each member takes the new owner from the collection and its field key from its name in the
    // content.
    EXPECT_EQ(groom->uid(), Value("u9"));
    EXPECT_EQ(groom->fieldKey(), Value("3"));
    EXPECT_EQ(Json(groom->data()), R"({"type":"groom"})");
    EXPECT_TRUE(logged.empty());
}

// Says which of the three ways in is given the XML: setting up a record, setting up a collection,
// or making a record by its class name.
enum class Reader { Record, Collection, Create };

struct BadXmlCase {
    std::string name;
    Reader reader;
    std::string xml;
    // A part of the warning is enough; the test looks for it inside the logged line.
    std::string warning;
};

class BadRecordXmlTest : public RecordXmlTest, public ::testing::WithParamInterface<BadXmlCase> {};

// Nothing is made or set up, and the warning says why.
TEST_P(BadRecordXmlTest, IsRefusedWithAWarning) {
    pugi::xml_document xml;
    // The text has to be well-formed XML, so that a refusal comes from the record readers and not
    // from the parser.
    ASSERT_TRUE(xml.load_string(GetParam().xml.c_str()));
    const pugi::xml_node node = xml.first_child();
    switch (GetParam().reader) {
        case Reader::Record: {
            TestRecord record;
            EXPECT_FALSE(record.setupFromXML(me(), node));
            // A refused record stays as it was constructed, without even an empty bag.
            EXPECT_TRUE(record.data().isNone());
            break;
        }
        case Reader::Collection: {
            DataHash hash;
            EXPECT_FALSE(hash.setupFromXML(me(), node));
            // This also holds when an earlier member was good: with {"1":{},"2":5} the second is
            // not a bag, and the first is not kept either.
            EXPECT_EQ(hash.objectList().size(), 0u);
            break;
        }
        case Reader::Create:
            EXPECT_EQ(DataObject::CreateFromXML(node), nullptr);
            break;
    }
    // One bad input gives one warning, so a failure must not be reported again on its way up.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(GetParam().warning), std::string::npos) << logged[0];
}

// The cases follow the order of the checks a reader needs: element, key and type first, then the
// presence of content, its JSON and its shape. The kind has to fit the reader, so a DataHash is no
// DataObject and the reverse. Class names are looked up among the registered ones alone, which is
// why names that mean something elsewhere in C++ are refused like unknown ones.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadRecordXmlTest,
    ::testing::Values(
        BadXmlCase{"NotADataElement", Reader::Record,
                   R"(<record key="k" type="DataObject"><content>{}</content></record>)",
                   "Not an exported DataObject"},
        BadXmlCase{"NoKey", Reader::Record,
                   R"(<data type="DataObject"><content>{}</content></data>)",
                   "Not an exported DataObject"},
        BadXmlCase{"ACollectionReadAsARecord", Reader::Record,
                   R"(<data key="k" type="DataHash"><content>{}</content></data>)",
                   "Not an exported DataObject"},
        BadXmlCase{"NoContent", Reader::Record, R"(<data key="k" type="DataObject"/>)",
                   "without content"},
        BadXmlCase{"ContentNotJson", Reader::Record,
                   R"(<data key="k" type="DataObject"><content>{"a":</content></data>)",
                   "unreadable content"},
        BadXmlCase{"ContentNotABag", Reader::Record,
                   R"(<data key="k" type="DataObject"><content>[1]</content></data>)",
                   "content is not a bag"},
        BadXmlCase{"ARecordReadAsACollection", Reader::Collection,
                   R"(<data key="k" objectClass="TestRecord" type="DataObject">)"
                   R"(<content>{}</content></data>)",
                   "Not an exported DataHash"},
        BadXmlCase{"AMemberNotARecord", Reader::Collection,
                   R"(<data key="k" objectClass="TestRecord" type="DataHash">)"
                   R"(<content>{"1":{},"2":5}</content></data>)",
                   "record 2 is not a bag"},
        BadXmlCase{"AnUnregisteredClass", Reader::Collection,
                   R"(<data key="k" objectClass="DataManager" type="DataHash">)"
                   R"(<content>{"1":{}}</content></data>)",
                   "No record class named \"DataManager\""},
        BadXmlCase{"CreateAnUnregisteredClass", Reader::Create,
                   R"(<data key="k" objectClass="std::filesystem::remove" type="DataObject">)"
                   R"(<content>{}</content></data>)",
                   "No record class named \"std::filesystem::remove\""},
        BadXmlCase{"CreateWithoutAClass", Reader::Create,
                   R"(<data key="k" type="DataObject"><content>{}</content></data>)",
                   "No record class named \"\""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tulvane::testing
