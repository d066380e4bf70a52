/*
 * Builds, copies, moves, reads and compares values held in a variant whose index is also the kind,
 * so the enumeration and the variant's list must stay in the same order. The factories start from
 * an undefined value and put in one alternative. Arrays and objects sit behind owning pointers,
 * which lets values nest; copying and comparing go through to what they point at. The accessors
 * answer a wrong kind with false, 0 or null instead of throwing.
 */
#include "platform/amf/AmfValue.h"

#include <bit>
#include <cmath>
#include <utility>

#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfObject.h"

namespace tulvane::platform::amf {

AmfValue::AmfValue(const AmfValue& other) : data_(CopyOf(other.data_)) {}

// Moving the variant alone would leave the source holding an array or object kind with a null
// pointer, which CopyOf and the comparison would dereference. The exchange makes it undefined
// instead.
AmfValue::AmfValue(AmfValue&& other) noexcept : data_(std::exchange(other.data_, Data{})) {}

AmfValue& AmfValue::operator=(AmfValue&& other) noexcept {
    // The contents are taken out before the old ones are destroyed, so a value can be assigned
    // from its own child, and a self-move keeps its contents.
    Data taken = std::exchange(other.data_, Data{});
    data_ = std::move(taken);
    return *this;
}

AmfValue& AmfValue::operator=(const AmfValue& other) {
    // The copy is complete before data_ changes, so copying a child over its parent works, and a
    // failed allocation leaves the old value in place.
    if (this != &other) data_ = CopyOf(other.data_);
    return *this;
}

AmfValue::~AmfValue() = default;

void AmfValue::DeleteArray::operator()(AmfArray* array) const noexcept {
    delete array;
}

void AmfValue::DeleteObject::operator()(AmfObject* object) const noexcept {
    delete object;
}

AmfValue::Data AmfValue::CopyOf(const Data& data) {
    if (auto* array = std::get_if<ArrayPtr>(&data)) {
        // The pointer is not null here: the factories fill it with a new object, and moves leave
        // an undefined value behind.
        return ArrayPtr(new AmfArray(**array));
    }
    if (auto* object = std::get_if<ObjectPtr>(&data)) {
        return ObjectPtr(new AmfObject(**object));
    }
    return std::visit(
        [](const auto& held) -> Data {
            using T = std::decay_t<decltype(held)>;
            // visit instantiates this for the owning pointers too, and they have no copy
            // constructor, so a plain return would not compile.
            if constexpr (std::is_copy_constructible_v<T>) {
                return held;
            } else {
                return {};  // unreachable: the two owning kinds are copied above
            }
        },
        data);
}

AmfValue AmfValue::Null() noexcept {
    AmfValue v;
    v.data_.emplace<NullTag>();
    return v;
}

AmfValue AmfValue::Boolean(bool flag) noexcept {
    AmfValue v;
    v.data_.emplace<bool>(flag);
    return v;
}

AmfValue AmfValue::Integer(std::int64_t number) noexcept {
    // The range is tested on 64 bits, before the narrowing cast: 268435455 stays an integer and
    // 268435456 becomes a double.
    if (number < kIntegerMin || number > kIntegerMax) return Double(static_cast<double>(number));
    AmfValue v;
    v.data_.emplace<std::int32_t>(static_cast<std::int32_t>(number));
    return v;
}

AmfValue AmfValue::Double(double number) noexcept {
    AmfValue v;
    v.data_.emplace<double>(number);
    return v;
}

AmfValue AmfValue::Number(double number) noexcept {
    // NaN fails the comparisons and ends as a double. The range is tested before the cast to an
    // integer, which is undefined for a number too large for it. So 3.0 gives the integer 3, while
    // 3.5 stays a double.
    bool whole = number >= kIntegerMin && number <= kIntegerMax && std::trunc(number) == number;
    if (whole && !(number == 0 && std::signbit(number))) {
        return Integer(static_cast<std::int64_t>(number));
    }
    return Double(number);
}

AmfValue AmfValue::String(std::string text) noexcept {
    AmfValue v;
    v.data_.emplace<std::string>(std::move(text));
    return v;
}

AmfValue AmfValue::Date(double milliseconds) noexcept {
    AmfValue v;
    v.data_.emplace<DateTag>(DateTag{milliseconds});
    return v;
}

AmfValue AmfValue::ByteArray(std::vector<std::uint8_t> bytes) noexcept {
    AmfValue v;
    v.data_.emplace<Bytes>(std::move(bytes));
    return v;
}

// Not noexcept, unlike the scalar factories, because the allocation can throw.
AmfValue AmfValue::Array(AmfArray array) {
    AmfValue v;
    v.data_.emplace<ArrayPtr>(new AmfArray(std::move(array)));
    return v;
}

AmfValue AmfValue::Object(AmfObject object) {
    AmfValue v;
    v.data_.emplace<ObjectPtr>(new AmfObject(std::move(object)));
    return v;
}

bool AmfValue::boolean() const noexcept {
    const bool* flag = std::get_if<bool>(&data_);
    return flag && *flag;
}

// Matches the integer kind alone: a value made with Double(3) reads as 0 here and as 3 through
// number().
std::int32_t AmfValue::integer() const noexcept {
    const std::int32_t* number = std::get_if<std::int32_t>(&data_);
    return number ? *number : 0;
}

double AmfValue::number() const noexcept {
    switch (kind()) {
        case Kind::Integer:
            return std::get<std::int32_t>(data_);
        case Kind::Double:
            return std::get<double>(data_);
        case Kind::Date:
            return std::get<DateTag>(data_).milliseconds;
        default:
            return 0;
    }
}

// get_if gives the address of the owning pointer, hence the second step. The value keeps ownership
// of what is returned.
const AmfArray* AmfValue::array() const noexcept {
    auto* held = std::get_if<ArrayPtr>(&data_);
    return held ? held->get() : nullptr;
}

AmfArray* AmfValue::array() noexcept {
    auto* held = std::get_if<ArrayPtr>(&data_);
    return held ? held->get() : nullptr;
}

const AmfObject* AmfValue::object() const noexcept {
    auto* held = std::get_if<ObjectPtr>(&data_);
    return held ? held->get() : nullptr;
}

AmfObject* AmfValue::object() noexcept {
    auto* held = std::get_if<ObjectPtr>(&data_);
    return held ? held->get() : nullptr;
}

bool operator==(const AmfValue& a, const AmfValue& b) noexcept {
    // Integer 1 and double 1.0 differ for this reason. The dereferences below rely on the test,
    // since equal kinds mean that neither accessor returns null.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case AmfValue::Kind::Undefined:
        case AmfValue::Kind::Null:
            return true;
        case AmfValue::Kind::Boolean:
            return a.boolean() == b.boolean();
        case AmfValue::Kind::Integer:
            return a.integer() == b.integer();
        case AmfValue::Kind::Double:
        case AmfValue::Kind::Date:
            // Two NaNs are equal only when their bits are the same.
            return std::bit_cast<std::uint64_t>(a.number()) ==
                   std::bit_cast<std::uint64_t>(b.number());
        case AmfValue::Kind::String:
            return *a.string() == *b.string();
        case AmfValue::Kind::ByteArray:
            return *a.byteArray() == *b.byteArray();
        case AmfValue::Kind::Array:
            return *a.array() == *b.array();
        case AmfValue::Kind::Object:
            return *a.object() == *b.object();
    }
    return false;
}

}  // namespace tulvane::platform::amf
