#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/Value.h"
#include "framework/data/SecureObject.h"
#include "framework/data/SecureXML.h"
#include "framework/data/StaticRowBlock.h"

namespace tulvane {

class StaticDataObject;

// Makes a new, empty row of one row class.
using StaticRowFactory = std::function<std::shared_ptr<StaticDataObject>()>;

// One read-only row of the game data, made from a `data` element of a data file or from
// an object of a server reply. Its fields are a property bag: a file row's attributes
// as texts and its child elements as lists of such bags, merged with the rows it
// inherits from (`inherits`: ids of rows of the same file, later parents winning, own
// attributes over all); a server row's fields are the object as the reply carries it.
//
// Most file rows inherit nothing and have no child elements (a catalogue holds
// thousands of them): their fields are their element's attributes, so they read them
// in place from the parsed document and build their bag only when it is asked for
// whole (dataObj). That bag then serves every read.
//
// Both forms are guarded in memory: the element by its hash, the merged fields by a
// masked snapshot (a row that reads its element has the element's hash as the guard of
// its fields). Both are checked when the row is made, and outside mobile builds again
// on reads, at most once every one to five seconds per guard. A failed check is an
// error; the row keeps serving its data.
class StaticDataObject : public Instance {
public:
    static constexpr std::int32_t MIN_CHECK_PERIOD_MS = 1000;
    static constexpr std::int32_t MAX_CHECK_PERIOD_MS = 5000;

    StaticDataObject();
    ~StaticDataObject() override;

    // Rows that one copy of the factory makes share blocks of room (StaticRowBlock).
    template <class T>
    static StaticRowFactory Factory() {
        return typename StaticRowBlock<T>::Maker();
    }

    // A file row: key, id (the `id` attribute) and the guarded element, checked at once.
    // The document stays alive while the row holds its element.
    void setXMLData(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node data,
                    const std::string& key);
    // The merged fields (a server row's object), guarded and checked at once; the id is
    // the map's `id` as text.
    void setObjectData(const Value& obj, const std::string& key);
    // A file row without merged fields: checks the element, merges what it inherits and
    // its own fields. Anything else is left as it is.
    virtual void init();
    // setXMLData, and at once init when the row needs no other row for it (it inherits
    // nothing and has no child elements). Nothing can change the element between the
    // two, so it is hashed once for both checks. Whether the row is initialised.
    bool setXMLDataAndInit(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node data,
                           const std::string& key);

    const std::string& key() const { return mKey; }
    const std::string& id() const { return mId; }
    bool isServerRow() const { return !mSecureXML.has_value(); }

    // The merged fields; an error (and unset) before init.
    Value dataObj() const;
    // The field, or the default when it is absent or null.
    Value getAttribute(std::string_view fieldId, const Value& defaultVal = Value::Null()) const;
    // Present and not null; an empty text counts as present.
    bool hasAttribute(std::string_view fieldId) const;
    // The field as a list of field bags, or null when absent or not a list.
    Value getElementList(std::string_view listId) const;
    // When present: whether it is "1" (or the number 1); else the default.
    bool getBooleanAttribute(std::string_view fieldId, bool defaultVal = false) const;

    // The row's own element; an error (and an empty node) for a server row.
    pugi::xml_node xmlData() const;
    // The own element has the attribute with a non-empty text (inherited ones do not count).
    bool isSet(std::string_view key) const;
    // isSet, and the text is neither "" nor "0".
    bool isNotEmpty(std::string_view key) const;
    // When isSet: whether the own attribute's text is "1"; else the default.
    bool getBoolean(std::string_view key, bool defaultVal) const;

    // The tamper checks: when forced, or when the row checks on reads and its period has
    // passed. False when the check ran and failed.
    bool validateXML(bool force = true) const;
    bool validateObject(bool force = true) const;

protected:
    // A field as text: "" when absent or none, a number as its text.
    std::string getText(std::string_view fieldId) const;
    // A field's numeric value truncated toward zero; 0 when absent or not a number.
    std::int32_t getWholeNumber(std::string_view fieldId) const;
    // A field's numeric value; 0 when absent or not a number.
    double getNumber(std::string_view fieldId) const;
    // An own attribute's text, read from the element; "" when absent or for a server row.
    std::string getOwnText(std::string_view name) const;
    // The field is a text equal to the given one.
    bool fieldIs(std::string_view fieldId, std::string_view text) const;

private:
    struct CheckClock {
        std::int32_t lastCheck = 0;
        std::int32_t period = 0;
    };
    // One field where it lies: a value of the bag, or an attribute's text of a row that
    // reads its element. Both hold while the row lives (rows never change).
    struct Field {
        const Value* value = nullptr;
        const char* text = nullptr;
        // Present and not null.
        bool present() const { return text || (value && !value->isNone()); }
    };

    // The field with the same check on read as dataObj, and the same error before init.
    Field field(std::string_view fieldId) const;
    bool initialised() const { return mSecureObject != nullptr || mFieldsInElement; }
    // No `inherits` to follow and no child elements: the fields are the own attributes.
    static bool StandsAlone(pugi::xml_node element);
    // setXMLData; whether the element stands alone.
    bool guardElement(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node data,
                      const std::string& key);
    // The merged fields into a bag of their own, guarded; for a row that read its element.
    void makeBag() const;
    // Own attributes as texts over what `fields` holds, own child elements as lists.
    static void ReadElement(pugi::xml_node element, const Value& fields);
    void mergeParents(pugi::xml_node element, const Value& merged);
    bool due(const CheckClock& clock, bool force) const;
    void checked(CheckClock& clock) const;
    static void ReportFailure(const std::string& what);

    std::string mKey;
    std::string mId;
    std::optional<SecureXML> mSecureXML;
    // Made by init for rows that merge, by setObjectData for server rows, and on the
    // first dataObj for rows that read their element.
    mutable std::unique_ptr<SecureObject> mSecureObject;
    bool mCheckOnRead;
    bool mInitialising = false;
    // Initialised, reading its fields from its own element while it has no bag.
    bool mFieldsInElement = false;
    mutable CheckClock mXmlClock;
    mutable CheckClock mObjectClock;
};

}  // namespace tulvane
