/*
 * Guards one data row and serves its fields from either of two places: the attributes of its
 * parsed element, or a bag of merged values. setXMLData stores the guarded element, and init then
 * either marks the row as reading in place or merges parents and own content into a bag through
 * setObjectData, which server rows enter directly. The typed getters go through field, which runs
 * the timed check and prefers the bag once there is one. The own-element readers (isSet,
 * isNotEmpty, getBoolean) skip field and need no init. The two clocks time the element check and
 * the field check separately.
 */
#include "framework/data/StaticDataObject.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/data/StaticDataManager.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

std::int32_t Now() {
    return platform::Runtime::clock().runTimerMs();
}

// The attribute name (a text of the document, ended by a zero) is exactly the key.
bool NameIs(const char* name, std::string_view key) {
    // The test for a zero inside the key keeps the walk from stepping past the end of the name.
    // With name "id" and key "idx" the third step compares the ending zero with 'x' and fails;
    // with name "idx" and key "id" the loop ends on 'x', so the last line answers false.
    for (const char c : key) {
        if (*name != c || c == '\0') return false;
        ++name;
    }
    return *name == '\0';
}

}  // namespace

// On mobile the flag is off, so due passes only forced checks and the clocks are never started.
StaticDataObject::StaticDataObject() : mCheckOnRead(!Config::IsMobile) {}

StaticDataObject::~StaticDataObject() = default;

void StaticDataObject::setXMLData(std::shared_ptr<const pugi::xml_document> document,
                                  pugi::xml_node data, const std::string& key) {
    guardElement(std::move(document), data, key);
}

bool StaticDataObject::guardElement(std::shared_ptr<const pugi::xml_document> document,
                                    pugi::xml_node data, const std::string& key) {
    mKey = key;
    // The guard's hash walks the element once and reads the id and what the row
    // inherits on the way.
    SecureXML::RowFacts facts;
    // The row shares ownership of the document from here on, which keeps its nodes and the text
    // pointers that field hands out valid.
    mSecureXML.emplace(std::move(document), data, facts);
    mId = facts.id;
    // The guard hashed the element this moment: its check at once passes without a
    // second hash.
    checked(mXmlClock);
    return facts.standsAlone;
}

bool StaticDataObject::setXMLDataAndInit(std::shared_ptr<const pugi::xml_document> document,
                                         pugi::xml_node data, const std::string& key) {
    // On false the row is already guarded but not initialised: init must still run, once the rows
    // it inherits from can be found.
    if (!guardElement(std::move(document), data, key)) return false;
    // What init does for such a row, with the element check that setXMLData just made.
    mFieldsInElement = true;
    checked(mObjectClock);
    return true;
}

// One non-empty inherits is enough for false, even if a later one is empty. Such a row takes the
// merging path, where mergeParents finds nothing to follow, and ends with its own fields in a bag.
bool StaticDataObject::StandsAlone(pugi::xml_node element) {
    // A name given twice holds its later text, as in a bag made of the attributes.
    for (pugi::xml_attribute attribute = element.attribute("inherits"); attribute;
         attribute = attribute.next_attribute()) {
        if (std::strcmp(attribute.name(), "inherits") == 0 && attribute.value()[0] != '\0')
            return false;
    }
    // Text and comments between the tags do not count, only child elements do.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return false;
    return true;
}

// Also the last step of init for a merging row. The id is then read again from the merged bag,
// where the row's own id has been written over those of its parents.
void StaticDataObject::setObjectData(const Value& obj, const std::string& key) {
    mKey = key;
    const Value id = obj["id"];
    mId = id.isNone() ? std::string() : Lang::ToText(id);
    mSecureObject = std::make_unique<SecureObject>(obj);
    validateObject(true);
}

void StaticDataObject::init() {
    // A repeated call ends here, so mergeParents can call init on a parent without knowing its
    // state. A server row has no element and ends here too.
    if (initialised() || !mSecureXML) return;
    validateXML(true);
    const pugi::xml_node element = mSecureXML->xml();
    if (StandsAlone(element)) {
        mFieldsInElement = true;
        checked(mObjectClock);
        return;
    }
    const Value merged = Value::NewBag();
    {
        // Cleared however the merge ends: in developer mode a reported error throws.
        struct Merging {
            // While the flag is set, rows initialised further down the chain can see that this one
            // is not finished. If A and B inherit from each other, A's init starts B's, B finds A
            // still merging and skips it, B finishes with its own fields, and A then merges those.
            // A row that names itself is caught the same way.
            bool& flag;
            explicit Merging(bool& f) : flag(f) { flag = true; }
            ~Merging() { flag = false; }
        } merging(mInitialising);
        mergeParents(element, merged);
    }
    // Own content goes in after the parents so that it overwrites theirs.
    ReadElement(element, merged);
    setObjectData(merged, mKey);
}

void StaticDataObject::mergeParents(pugi::xml_node element, const Value& merged) {
    // A view into the document's text, not a copy; the guarded element keeps that text alive.
    std::string_view inherits;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (name[0] == 'i' && std::strcmp(name, "inherits") == 0) inherits = attribute.value();
    }
    if (inherits.empty()) return;
    std::size_t from = 0;
    // For "a,b" the passes take "a" (from becomes 2) and "b" (from becomes 4, past the size of 3,
    // which ends the loop). Ids are not trimmed, and a trailing comma yields one more, empty id
    // that is looked up like the others.
    while (from <= inherits.size()) {
        std::size_t comma = inherits.find(',', from);
        if (comma == std::string_view::npos) comma = inherits.size();
        const std::string parentId(inherits.substr(from, comma - from));
        from = comma + 1;
        const auto parent = StaticDataManager::Get().getDataObject(mKey, parentId);
        // A parent that is missing, or one that is still merging (the rows inherit from
        // each other), would leave the row without an end: it is reported and skipped.
        if (!parent) {
            Debug::Error("StaticDataObject " + mKey + " " + mId + " inherits from \"" + parentId +
                         "\", which is no row of its file: that parent is skipped");
            continue;
        }
        if (parent->mInitialising) {
            Debug::Error("StaticDataObject " + mKey + " " + mId + " inherits from \"" + parentId +
                         "\", which inherits from it in turn: that parent is skipped");
            continue;
        }
        // Brings the parent's own parents in first, so its fields are complete before they are
        // copied.
        parent->init();
        // The bag is asked for first because a row that reads in place may have both, once dataObj
        // has built its bag.
        if (parent->mSecureObject) {
            const Value& fields = parent->mSecureObject->dataObj();
            if (!fields.isBag()) continue;
            for (const auto& [name, value] : *fields.asBag()) merged.set(name, value);
        } else if (parent->mFieldsInElement) {
            for (pugi::xml_attribute attribute = parent->mSecureXML->xml().first_attribute();
                 attribute; attribute = attribute.next_attribute())
                merged.set(attribute.name(), Value(attribute.value()));
        }
    }
}

// Const because reads trigger it: mSecureObject is mutable and filled on demand. From then on
// field answers from the bag.
void StaticDataObject::makeBag() const {
    // The bag is made from the element: it must be the element that was guarded.
    validateXML(true);
    const Value fields = Value::NewBag();
    ReadElement(mSecureXML->xml(), fields);
    mSecureObject = std::make_unique<SecureObject>(fields);
    checked(mObjectClock);
}

// Calls itself for nested elements. An element with id="7" and two children named level, with
// n="1" and n="2", gives id as the text "7" and level as a list of two bags, the first with n "1",
// the second with n "2". The value passed in must already be a bag.
void StaticDataObject::ReadElement(pugi::xml_node element, const Value& fields) {
    Bag& bag = *fields.asBag();
    std::size_t attributes = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute())
        ++attributes;
    bag.reserve(bag.size() + attributes);
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute())
        bag.set(attribute.name(), Value(attribute.value()));
    // Names of the children met so far in this element. They tell a list started here, which is
    // extended, from one inherited under the same name, which is replaced.
    std::vector<const char*> seen;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const char* name = child.name();
        Value list;
        bool known = false;
        for (const char* s : seen) known = known || std::strcmp(s, name) == 0;
        if (known) {
            list = fields[name];
        } else {
            seen.push_back(name);
            const Value existing = fields[name];
            // An inherited plain field of that name is reported as well as an own attribute. If
            // the report returns, the list takes the field's place.
            if (!existing.isUnset() && !existing.isList()) {
                Debug::Error(
                    std::string(
                        "StaticDataObject cannot have elements and attributes of the same name: ") +
                    name);
            }
            list = Value::NewList();
            // The list is stored before it is filled, so this relies on copies of a list value
            // sharing their content.
            fields.set(name, list);
        }
        const Value entry = Value::NewBag();
        ReadElement(child, entry);
        list.push(entry);
    }
}

Value StaticDataObject::dataObj() const {
    if (!initialised()) {
        Debug::Error("dataObj accessed before init is called");
        return Value();
    }
    if (!mSecureObject) {
        makeBag();
    } else {
        validateObject(false);
    }
    return mSecureObject->dataObj();
}

// A pointer to the value or text instead of a copy, so comparing or converting a field builds no
// bag.
StaticDataObject::Field StaticDataObject::field(std::string_view fieldId) const {
    if (!initialised()) {
        Debug::Error("dataObj accessed before init is called");
        return {};
    }
    validateObject(false);
    if (mSecureObject) {
        // An object that is not a bag has no fields, so each lookup in it finds nothing.
        const auto& bag = mSecureObject->dataObj().asBag();
        return {bag ? bag->peek(fieldId) : nullptr, nullptr};
    }
    // As in a bag made of the attributes, a name given twice holds the later text.
    const char* text = nullptr;
    for (pugi::xml_attribute attribute = mSecureXML->xml().first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        if (NameIs(attribute.name(), fieldId)) text = attribute.value();
    }
    return {nullptr, text};
}

// Strict about type: a server field holding the number 1 does not equal the text "1".
bool StaticDataObject::fieldIs(std::string_view fieldId, std::string_view text) const {
    const Field found = field(fieldId);
    if (found.text) return text == found.text;
    return found.value && found.value->isText() && found.value->asText() == text;
}

Value StaticDataObject::getAttribute(std::string_view fieldId, const Value& defaultVal) const {
    const Field found = field(fieldId);
    if (!found.present()) return defaultVal;
    return found.text ? Value(found.text) : *found.value;
}

bool StaticDataObject::hasAttribute(std::string_view fieldId) const {
    return field(fieldId).present();
}

Value StaticDataObject::getElementList(std::string_view listId) const {
    // Answers without building a bag. The call to field is made for its timed check, and its
    // result is dropped.
    if (mFieldsInElement && !mSecureObject) {
        // Its fields are texts: none is a list.
        field(listId);
        return Value::Null();
    }
    const Value value = dataObj()[listId];
    return value.isList() ? value : Value::Null();
}

// The default stands in only for an absent or null field: a present "" or "true" gives false.
bool StaticDataObject::getBooleanAttribute(std::string_view fieldId, bool defaultVal) const {
    const Field found = field(fieldId);
    if (!found.present()) return defaultVal;
    if (found.text) return std::strcmp(found.text, "1") == 0;
    return *found.value == Value("1") || *found.value == Value(1);
}

pugi::xml_node StaticDataObject::xmlData() const {
    if (!mSecureXML) {
        Debug::Error("xmlData accessed when not set, use getAttribute instead");
        return pugi::xml_node();
    }
    validateXML(false);
    return mSecureXML->xml();
}

bool StaticDataObject::isSet(std::string_view key) const {
    return !getOwnText(key).empty();
}

bool StaticDataObject::isNotEmpty(std::string_view key) const {
    const std::string text = getOwnText(key);
    return !text.empty() && text != "0";
}

bool StaticDataObject::getBoolean(std::string_view key, bool defaultVal) const {
    const std::string text = getOwnText(key);
    return text.empty() ? defaultVal : text == "1";
}

std::string StaticDataObject::getOwnText(std::string_view name) const {
    if (!mSecureXML) return std::string();
    // The view may not end in a zero, hence the copy. An absent attribute reads as "" in pugixml,
    // so absent and empty look the same to isSet and getBoolean.
    return mSecureXML->xml().attribute(std::string(name).c_str()).value();
}

std::string StaticDataObject::getText(std::string_view fieldId) const {
    const Field found = field(fieldId);
    if (found.text) return found.text;
    if (!found.present()) return std::string();
    if (found.value->isText()) return found.value->asText();
    return Lang::ToText(*found.value);
}

double StaticDataObject::getNumber(std::string_view fieldId) const {
    const Field found = field(fieldId);
    if (!found.present()) return 0;
    const double number =
        found.text ? Lang::TextToNumber(found.text) : Lang::ToNumber(*found.value);
    // NaN would spread through later arithmetic, so it becomes 0 here.
    return std::isnan(number) ? 0 : number;
}

std::int32_t StaticDataObject::getWholeNumber(std::string_view fieldId) const {
    return Lang::ToInt32(getNumber(fieldId));
}

bool StaticDataObject::due(const CheckClock& clock, bool force) const {
    // With a last check at 10000 and a period of 2000, a read at 12000 is not yet due and one at
    // 12001 is.
    return force || (mCheckOnRead && Now() - clock.lastCheck > clock.period);
}

void StaticDataObject::checked(CheckClock& clock) const {
    // Only a row that checks on reads ever asks when its next check is due.
    if (!mCheckOnRead) return;
    clock.lastCheck = Now();
    // A new period is drawn after each check, so rows loaded together do not stay due at the same
    // moment.
    clock.period = GameMath::RandRangeInt(MIN_CHECK_PERIOD_MS, MAX_CHECK_PERIOD_MS);
}

void StaticDataObject::ReportFailure(const std::string& what) {
    // The number only looks like a checksum.
    Debug::Error(what + " Data Read Error:  Checksum != " +
                 std::to_string(GameMath::RandRangeInt(0, 2147483647)));
}

bool StaticDataObject::validateXML(bool force) const {
    // True also means that no check was run, because there is no element or it is not due.
    if (!mSecureXML || !due(mXmlClock, force)) return true;
    const bool valid = mSecureXML->isValid();
    if (!valid) ReportFailure("XML");
    // Restarted after a failure too, so a bad row is not reported on each read. If the report
    // throws, this is not reached and the check stays due.
    checked(mXmlClock);
    return valid;
}

bool StaticDataObject::validateObject(bool force) const {
    if (!initialised() || !due(mObjectClock, force)) return true;
    // A row that reads its element has no fields but the element's.
    const bool valid = mSecureObject ? mSecureObject->verify() : mSecureXML->isValid();
    if (!valid) ReportFailure("Object");
    checked(mObjectClock);
    return valid;
}

}  // namespace tulvane
