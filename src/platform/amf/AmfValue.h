#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tulvane::platform::amf {

class AmfArray;
class AmfObject;

// One AMF 3 value as it travels: its own small model, so that the codec knows nothing of
// the game's property bag. Values own their children (copies are deep); texts, byte
// arrays and children can be moved out through the mutable accessors, which keeps the
// conversion to and from other value models free of needless copies.
class AmfValue {
public:
    enum class Kind : std::uint8_t {
        Undefined,
        Null,
        Boolean,
        Integer,
        Double,
        String,
        Date,
        ByteArray,
        Array,
        Object
    };

    // The range that travels as an integer; numbers beyond it travel as doubles.
    static constexpr std::int32_t kIntegerMin = -(1 << 28);
    static constexpr std::int32_t kIntegerMax = (1 << 28) - 1;

    AmfValue() noexcept = default;
    AmfValue(const AmfValue& other);
    // A moved-from value is undefined (never an array or object without contents).
    AmfValue(AmfValue&& other) noexcept;
    AmfValue& operator=(const AmfValue& other);
    AmfValue& operator=(AmfValue&& other) noexcept;
    ~AmfValue();

    static AmfValue Undefined() noexcept { return AmfValue(); }
    static AmfValue Null() noexcept;
    static AmfValue Boolean(bool flag) noexcept;
    // An integer outside the 29-bit range becomes a double, as it would travel.
    static AmfValue Integer(std::int64_t number) noexcept;
    static AmfValue Double(double number) noexcept;
    // An integer when the number is whole and inside the 29-bit range (negative zero
    // stays a double, so its sign survives), otherwise a double.
    static AmfValue Number(double number) noexcept;
    static AmfValue String(std::string text) noexcept;
    // Milliseconds since 1970-01-01 UTC.
    static AmfValue Date(double milliseconds) noexcept;
    static AmfValue ByteArray(std::vector<std::uint8_t> bytes) noexcept;
    static AmfValue Array(AmfArray array);
    static AmfValue Object(AmfObject object);

    Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    bool is(Kind k) const noexcept { return kind() == k; }

    // Scalar reads; another kind reads as false or 0. `number()` reads integers,
    // doubles and dates alike.
    bool boolean() const noexcept;
    std::int32_t integer() const noexcept;
    double number() const noexcept;

    // The held text, bytes, array or object; null when the value is of another kind.
    const std::string* string() const noexcept { return std::get_if<std::string>(&data_); }
    std::string* string() noexcept { return std::get_if<std::string>(&data_); }
    const std::vector<std::uint8_t>* byteArray() const noexcept {
        return std::get_if<Bytes>(&data_);
    }
    std::vector<std::uint8_t>* byteArray() noexcept { return std::get_if<Bytes>(&data_); }
    const AmfArray* array() const noexcept;
    AmfArray* array() noexcept;
    const AmfObject* object() const noexcept;
    AmfObject* object() noexcept;

    // Equal when both would be written the same way: same kinds, doubles compared bit
    // for bit (so NaN equals NaN and negative zero differs from zero), members in order.
    friend bool operator==(const AmfValue& a, const AmfValue& b) noexcept;

private:
    struct NullTag {};
    struct DateTag {
        double milliseconds;
    };
    // Deleters defined where the array and object are complete, so that this header
    // needs only their declarations.
    struct DeleteArray {
        void operator()(AmfArray* array) const noexcept;
    };
    struct DeleteObject {
        void operator()(AmfObject* object) const noexcept;
    };
    using Bytes = std::vector<std::uint8_t>;
    using ArrayPtr = std::unique_ptr<AmfArray, DeleteArray>;
    using ObjectPtr = std::unique_ptr<AmfObject, DeleteObject>;
    using Data = std::variant<std::monostate, NullTag, bool, std::int32_t, double, std::string,
                              DateTag, Bytes, ArrayPtr, ObjectPtr>;

    static Data CopyOf(const Data& data);

    Data data_;
};

}  // namespace tulvane::platform::amf
