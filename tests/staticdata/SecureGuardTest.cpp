/*
 * Exercises two change detectors and the data rows that use them: SecureObject compares a value
 * map with a snapshot, and SecureXML compares an XML element with a hash taken when the guard was
 * made. The pattern is to build a guard, alter the data behind it, and ask again through verify(),
 * isValid() or a read of the row. Reported errors gather in the fixture's handled list, whose
 * contents and order are part of what is checked. The fixture's platform supplies the random
 * numbers and the clock, so masks and waiting times are set by the test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/data/SecureObject.h"
#include "framework/data/SecureXML.h"
#include "framework/data/StaticDataObject.h"
#include "staticdata/StaticDataFixture.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

// Adds nothing to the fixture; the separate name gives these tests their own suite.
class SecureGuardTest : public tulvane::testing::StaticDataTest {};

// The edit lies two levels down, in a map inside a list, so a snapshot of the top level alone
// would miss it. The guard sees the edit because it shares the data with the local handle. A
// failed check does not renew the snapshot, hence two failures and two reports; writeChanges() is
// what accepts the new state.
TEST_F(SecureGuardTest, AMapChangedBehindTheGuardFailsItsCheckUntilASnapshotAcceptsIt) {
    const Value map =
        Value::BagOf({{"a", 1}, {"list", Value::ListOf({"x", Value::BagOf({{"b", true}})})}});
    SecureObject guard(map);
    EXPECT_TRUE(guard.verify());
    map["list"].at(1).set("b", false);
    EXPECT_FALSE(guard.verify());
    EXPECT_FALSE(guard.verify()) << "the snapshot stays as it was";
    EXPECT_THAT(handled, ElementsAre(SecureObject::FAILURE_TEXT, SecureObject::FAILURE_TEXT));
    guard.writeChanges();
    EXPECT_TRUE(guard.verify());
}

TEST_F(SecureGuardTest, SnapshotsUnderDifferentMasksBothCheckEqual) {
    const Value map = Value::BagOf({{"a", "text"}});
    // Queues one number for each guard, so the two snapshots of the same map are taken under
    // different masks.
    platform.random.queue({0.0, 0.5});
    SecureObject first(map);
    SecureObject second(map);
    EXPECT_TRUE(first.verify());
    EXPECT_TRUE(second.verify());
}

// With a callback given, a failed check calls it once and leaves the handled list empty.
TEST_F(SecureGuardTest, AFailureCallbackStandsInForTheError) {
    const Value map = Value::BagOf({{"a", 1}});
    int failures = 0;
    SecureObject guard(map, Callback([&failures] { ++failures; }));
    map.set("a", 2);
    EXPECT_FALSE(guard.verify());
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(handled.empty());
}

TEST_F(SecureGuardTest, AnElementChangedAfterItsHashIsNoLongerValid) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(R"(<data id="r" a="1"><child b="2">text</child></data>)");
    // A node is a light handle into the document and owns nothing, so the guard is given the
    // document along with it.
    const pugi::xml_node element = document->first_child();
    const SecureXML guard(document, element);
    EXPECT_TRUE(guard.isValid());
    // Changes the text inside the child, which shows that the hash covers the whole subtree and
    // not just the element's own attributes.
    element.child("child").first_child().set_value("other");
    EXPECT_FALSE(guard.isValid());
    EXPECT_TRUE(handled.empty()) << "the element guard reports nothing itself";
}

// Edits that keep every name and value but move them: each still fails the check.
TEST_F(SecureGuardTest, AnElementWhosePiecesMovedIsNoLongerValid) {
    using Edit = void (*)(pugi::xml_node);
    // The edits capture nothing, so they convert to plain function pointers and the table needs no
    // allocation.
    struct Case {
        const char* what;
        Edit edit;
    };
    const Case cases[] = {
        {"values swapped",
         [](pugi::xml_node e) {
             // The same values remain under the same names overall, so a hash that ignored which
             // value belongs to which name would not notice.
             e.attribute("a").set_value("2");
             e.attribute("b").set_value("1");
         }},
        {"text moved before the child",
         [](pugi::xml_node e) {
             e.remove_child(e.last_child());
             e.prepend_child(pugi::node_pcdata).set_value("text");
         }},
        {"text moved into the child",
         [](pugi::xml_node e) {
             e.remove_child(e.last_child());
             e.child("c").append_child(pugi::node_pcdata).set_value("text");
         }},
        {"attribute moved to the child",
         [](pugi::xml_node e) {
             e.remove_attribute("b");
             e.child("c").prepend_attribute("b").set_value("2");
         }},
        {"value run into the one before",
         [](pugi::xml_node e) {
             // The two values joined read 12 both before and after, so the boundary between them
             // must count.
             e.attribute("a").set_value("12");
             e.attribute("b").set_value("");
         }},
        {"names swapped",
         [](pugi::xml_node e) {
             // Both handles are taken before either is renamed. Once the first attribute is called
             // b, a lookup of b would find that one again.
             pugi::xml_attribute a = e.attribute("a");
             pugi::xml_attribute b = e.attribute("b");
             a.set_name("b");
             b.set_name("a");
         }},
        {"attributes in the other order",
         [](pugi::xml_node e) {
             e.remove_attribute("a");
             e.insert_attribute_after("a", e.attribute("b")).set_value("1");
         }},
        {"name run into its value",
         [](pugi::xml_node e) {
             // Name and value joined read a1 before and after. The second lookup has to use the
             // new name.
             e.attribute("a").set_name("a1");
             e.attribute("a1").set_value("");
         }},
        {"name and value swapped",
         [](pugi::xml_node e) {
             // The value is set first, because after the renaming a lookup of a would find
             // nothing.
             e.attribute("a").set_value("a");
             e.attribute("a").set_name("1");
         }},
        {"text split in two",
         [](pugi::xml_node e) {
             // The joined text is unchanged, but it now lies in two neighbouring nodes.
             e.last_child().set_value("te");
             e.append_child(pugi::node_pcdata).set_value("xt");
         }},
        {"last byte of a long value changed",
         [](pugi::xml_node e) {
             // The value is 36 bytes long, four groups of eight and a rest of four, so the changed
             // byte lies in the rest and not in a full group.
             e.attribute("long").set_value("a value of more than sixteen letterZ");
         }},
    };
    // Each case parses a new document and makes a new guard, so one edit cannot carry over into
    // the next. The guard must pass before the edit, or its failure afterwards would prove
    // nothing.
    for (const Case& c : cases) {
        auto document = std::make_shared<pugi::xml_document>();
        document->load_string(
            R"(<data id="r" a="1" b="2" long="a value of more than sixteen letters"><c x="3"/>text</data>)");
        const pugi::xml_node element = document->first_child();
        const SecureXML guard(document, element);
        ASSERT_TRUE(guard.isValid()) << c.what;
        c.edit(element);
        EXPECT_FALSE(guard.isValid()) << c.what;
    }
}

// The hash reads a text eight bytes at a time: a text that ends just before memory that
// may not be read is read up to its end and no further, and still guards its element.
TEST_F(SecureGuardTest, AnElementEndingWhereReadableMemoryEndsIsGuardedWithoutReadingPastIt) {
    const std::string xml = R"(<d a="1" value="abcdefghijk" text="x"/>)";
    // The page size is asked for at run time because protection applies to whole pages and their
    // size differs between systems.
    const long page = sysconf(_SC_PAGESIZE);
    void* mapped =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const edge = static_cast<char*>(mapped) + page;
    // From here on, reading a single byte at or after the edge stops the program, so an overlong
    // read cannot go unnoticed.
    ASSERT_EQ(mprotect(edge, page, PROT_NONE), 0);
    // Parsed where they lie, the last texts end a few bytes before the unreadable page.
    for (std::size_t shift = 0; shift < 8; ++shift) {
        // The text is 39 bytes long and its last value, x, starts at offset 35. With shift 0 that
        // is 4 bytes before the edge, so a read of eight bytes from there would run 4 bytes into
        // the closed page; from shift 4 on it would fit.
        char* const start = edge - xml.size() - shift;
        std::memcpy(start, xml.data(), xml.size());
        // Fills the gap up to the edge with spaces, which XML allows after the root element.
        std::memset(start + xml.size(), ' ', shift);
        auto inPlace = std::make_shared<pugi::xml_document>();
        // Parsing in place leaves names and values in the mapped buffer; an ordinary load would
        // copy them away from the edge.
        ASSERT_TRUE(inPlace->load_buffer_inplace(start, xml.size() + shift)) << shift;
        auto elsewhere = std::make_shared<pugi::xml_document>();
        elsewhere->load_string(xml.c_str());
        const SecureXML edgeGuard(inPlace, inPlace->first_child());
        const SecureXML guard(elsewhere, elsewhere->first_child());
        EXPECT_TRUE(edgeGuard.isValid()) << shift;
        elsewhere->first_child().attribute("text").set_value("y");
        EXPECT_FALSE(guard.isValid()) << shift;
        // Putting the old value back makes the guard pass again: the check depends on the current
        // content, not on whether a write took place.
        elsewhere->first_child().attribute("text").set_value("x");
        EXPECT_TRUE(guard.isValid()) << shift;
        inPlace->first_child().attribute("text").set_value("y");
        EXPECT_FALSE(edgeGuard.isValid()) << shift;
    }
    // The documents and guards end with their loop pass, so nothing points into the mapping when
    // it is released.
    munmap(mapped, 2 * page);
}

// Outside mobile builds a row checks its guards again on reads, at most once per one to
// five seconds of the run timer; mobile builds check only when the row is made.
TEST_F(SecureGuardTest, RowsCheckAgainOnReadsOnlyOutsideMobileBuildsAndAfterTheirPeriod) {
    struct Case {
        bool mobile;
        std::int64_t waitMs;
        bool reported;
    };
    // 5001 ms is past the longest period and 999 ms is short of the shortest, so the outcome does
    // not depend on which period the row has. The mobile case waits a full minute and must still
    // stay silent.
    const Case cases[] = {{false, 5001, true}, {false, 999, false}, {true, 60000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mobile) + " " + std::to_string(c.waitMs));
        handled.clear();
        // Set before the row is made, so the row is built and read in the same mode.
        Config::IsMobile = c.mobile;
        StaticDataObject row;
        row.setObjectData(Value::BagOf({{"id", "r"}, {"v", "1"}}), "rows");
        // Changes the data through the row's own map, without a new snapshot, so the next check
        // that runs must fail.
        row.dataObj().set("v", "2");
        platform.advance(c.waitMs);
        EXPECT_EQ(row.getAttribute("v"), Value("2")) << "the row keeps serving its data";
        if (c.reported) {
            // Two reports in this order: first the one from the object guard, then the one from
            // the row.
            EXPECT_THAT(handled, ElementsAre(SecureObject::FAILURE_TEXT,
                                             StartsWith("Object Data Read Error:  Checksum != ")));
        } else {
            EXPECT_TRUE(handled.empty());
        }
    }
}

// A file row that reads its fields from its element has the element's hash as the guard
// of its fields: a changed element is reported on reads as its fields' failure.
TEST_F(SecureGuardTest, AFileRowReadingItsElementReportsItChangedOnReads) {
    struct Case {
        bool mobile;
        std::int64_t waitMs;
        bool reported;
    };
    const Case cases[] = {{false, 5001, true}, {false, 999, false}, {true, 60000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mobile) + " " + std::to_string(c.waitMs));
        handled.clear();
        Config::IsMobile = c.mobile;
        rowsFrom("rows", R"(<datalist><data id="r" v="1"/></datalist>)");
        const auto row = manager().getDataObject("rows", "r");
        // The row reads its fields from this element, so the edit changes both what it serves and
        // what its hash is compared with.
        row->xmlData().attribute("v").set_value("2");
        platform.advance(c.waitMs);
        EXPECT_EQ(row->getAttribute("v"), Value("2")) << "the row keeps serving its data";
        if (c.reported) {
            // One report here, not two as for a row made from a map, because the element guard
            // reports nothing and only the row speaks.
            EXPECT_THAT(handled, ElementsAre(StartsWith("Object Data Read Error:  Checksum != ")));
        } else {
            EXPECT_TRUE(handled.empty());
        }
    }
}

TEST_F(SecureGuardTest, AChangedElementIsReportedWhenTheRowIsInitialised) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(R"(<datalist><data id="r" a="1"/></datalist>)");
    const pugi::xml_node element = document->first_child().first_child();
    StaticDataObject row;
    row.setXMLData(document, element, "rows");
    // The change falls between setting the element and init(), so init() finds it without a read
    // or any waiting. The report starts with XML Data, unlike the Object Data of the checks on
    // reads.
    element.attribute("a").set_value("9");
    row.init();
    EXPECT_THAT(handled, ElementsAre(StartsWith("XML Data Read Error:  Checksum != ")));
}

}  // namespace
