#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/datatypes/Instance.h"

namespace tulvane {

class List;
class Bag;

// The property bag's value: unset, null, a 64-bit real, a text, a flag, a list, a bag
// or a game instance. Texts, numbers and flags are plain values; lists, bags and
// instances are shared by reference, so a change made through one Value is seen
// through every other Value that holds the same list or bag.
class Value {
public:
    enum class Kind : std::uint8_t { Unset, Null, Number, Text, Flag, List, Bag, Instance };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept : tag_(Tag::Null) {}
    // Only a real bool is a flag: pointers, member pointers and other types that merely
    // convert to bool would all turn into true.
    template <class B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
    Value(B flag) noexcept : tag_(Tag::Flag) {
        held_.flag = flag;
    }
    // A pointer to anything but text is no value: an object travels as Value::Ref or as a
    // shared instance.
    template <class T, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>, int> = 0>
    Value(T* pointer) = delete;
    template <class N,
              std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    Value(N number) noexcept : tag_(Tag::Number) {
        held_.number = static_cast<double>(number);
    }
    // A null pointer is null, not a text.
    Value(const char* text);
    Value(std::string text);
    Value(std::string_view text) : Value(std::string(text)) {}
    Value(std::shared_ptr<List> list);
    Value(std::shared_ptr<Bag> bag);
    Value(std::shared_ptr<Instance> instance);
    template <class T, std::enable_if_t<
                           std::is_base_of_v<Instance, T> && !std::is_same_v<T, Instance>, int> = 0>
    Value(std::shared_ptr<T> instance)
        : Value(std::static_pointer_cast<Instance>(std::move(instance))) {}

    // Reads hand out copies, so a copy of a number, flag or none is a copy of its bytes,
    // with no call and no branch into the other kinds.
    Value(const Value& other) : tag_(other.tag_) {
        if (Held(tag_)) {
            copyHeld(other);
        } else {
            held_.copyBytesOf(other.held_);
        }
    }
    // The moved-from value keeps its kind, as an empty text, list, bag or instance.
    Value(Value&& other) noexcept : tag_(other.tag_) {
        if (Held(tag_)) {
            moveHeld(other);
        } else {
            held_.copyBytesOf(other.held_);
        }
    }
    // The new value is made before the old one goes: it may live inside what this held.
    Value& operator=(const Value& other) {
        if (this != &other) {
            Value made(other);
            *this = std::move(made);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this == &other) return *this;
        if (!Held(tag_) && !Held(other.tag_)) {
            tag_ = other.tag_;
            held_.copyBytesOf(other.held_);
            return *this;
        }
        Value taken(std::move(other));
        destroyHeld();
        tag_ = taken.tag_;
        if (Held(tag_)) {
            moveHeld(taken);
        } else {
            held_.copyBytesOf(taken.held_);
        }
        return *this;
    }
    // Nothing reads the storage after, so its bytes are left as they are.
    ~Value() {
        if (Held(tag_)) releaseHeld();
    }

    static Value Null() { return Value(nullptr); }
    static Value NewList();
    static Value NewBag();
    static Value ListOf(std::initializer_list<Value> items);
    static Value BagOf(std::initializer_list<std::pair<std::string, Value>> members);
    // A non-owning reference to an instance that outlives every Value made of it
    // (a manager passing itself as a callback context).
    static Value Ref(Instance* instance);

    Kind kind() const noexcept {
        return tag_ == Tag::SharedText ? Kind::Text : static_cast<Kind>(tag_);
    }
    bool isUnset() const noexcept { return kind() == Kind::Unset; }
    bool isNull() const noexcept { return kind() == Kind::Null; }
    // Unset or null: "none".
    bool isNone() const noexcept { return kind() <= Kind::Null; }
    bool isNumber() const noexcept { return kind() == Kind::Number; }
    bool isText() const noexcept { return kind() == Kind::Text; }
    bool isFlag() const noexcept { return kind() == Kind::Flag; }
    bool isList() const noexcept { return kind() == Kind::List; }
    bool isBag() const noexcept { return kind() == Kind::Bag; }
    bool isInstance() const noexcept { return kind() == Kind::Instance; }

    // Typed reads. A value of another kind reads as the kind's empty value: 0, "",
    // false, no list, no bag. They never convert; see Lang for conversions.
    // Read from a held value they refer into it; read from a temporary (a member just
    // looked up) they give their own copy, so `const std::string& s = v["k"].asText()`
    // outlives the temporary.
    double asNumber() const noexcept;
    const std::string& asText() const& noexcept;
    std::string asText() &&;
    std::string asText() const&&;
    bool asFlag() const noexcept;
    const std::shared_ptr<List>& asList() const& noexcept;
    std::shared_ptr<List> asList() && noexcept;
    std::shared_ptr<List> asList() const&& noexcept;
    const std::shared_ptr<Bag>& asBag() const& noexcept;
    std::shared_ptr<Bag> asBag() && noexcept;
    std::shared_ptr<Bag> asBag() const&& noexcept;
    const std::shared_ptr<Instance>& asInstance() const& noexcept;
    std::shared_ptr<Instance> asInstance() && noexcept;
    std::shared_ptr<Instance> asInstance() const&& noexcept;
    template <class T>
    T* as() const noexcept {
        Instance* instance = asInstance().get();
        return instance ? CastInstance<T>(instance) : nullptr;
    }

    // Members and elements. Reading a missing member, an index outside the list or
    // reading from a value that is not a bag (or list) gives unset. Reads are copies:
    // lists and bags are shared, so any other holder may grow or change them after.
    inline Value operator[](std::string_view key) const;
    Value operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Value at(std::size_t index) const;
    bool has(std::string_view key) const noexcept;
    // Writes a member; does nothing when this is not a bag.
    void set(std::string_view key, Value value) const;
    // Appends to a list; does nothing when this is not a list.
    void push(Value value) const;
    // Number of elements of a list or members of a bag; 0 otherwise.
    std::size_t size() const noexcept;

    // Identity: the same kind and, for numbers, texts and flags, the same value (NaN
    // is never the same as anything); lists, bags and instances the same object.
    bool same(const Value& other) const noexcept;
    friend bool operator==(const Value& a, const Value& b) noexcept { return a.same(b); }

    // The referenced object of a list, bag or instance; null for plain values.
    const void* identity() const noexcept;

private:
    // What dynamic_cast gives, which walks the class tree by name. A collection holds
    // thousands of instances of one class and the save pass casts each of them: the
    // class met last and where the cast lands from it are kept (per thread), so that
    // the next instance of that class is cast by an offset alone.
    template <class T>
    static T* CastInstance(Instance* instance) noexcept {
        struct Last {
            const std::type_info* type = nullptr;
            std::ptrdiff_t fromWhole = 0;  // where the instance lies in its whole object
            std::ptrdiff_t offset = 0;     // where the cast lands from the instance
            bool found = false;
        };
        static thread_local Last last;
        const std::type_info* type = &typeid(*instance);
        const auto at = reinterpret_cast<std::uintptr_t>(instance);
        const auto whole = reinterpret_cast<std::uintptr_t>(dynamic_cast<void*>(instance));
        const auto fromWhole = static_cast<std::ptrdiff_t>(at - whole);
        if (type == last.type && fromWhole == last.fromWhole) {
            return last.found ? reinterpret_cast<T*>(at + static_cast<std::uintptr_t>(last.offset))
                              : nullptr;
        }
        T* cast = dynamic_cast<T*>(instance);
        const auto offset =
            cast ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(cast) - at) : 0;
        last = {type, fromWhole, offset, cast != nullptr};
        return cast;
    }

    // Reads hand out copies, so a copy must stay cheap: a text that fits in a string's own
    // buffer is copied as it is, a longer one is shared and never changed.
    using SharedText = std::shared_ptr<const std::string>;
    // The kinds, and a text held shared as a kind of its own.
    enum class Tag : std::uint8_t {
        Unset,
        Null,
        Number,
        Text,
        Flag,
        List,
        Bag,
        Instance,
        SharedText
    };
    // Whether the tag's value owns something: a text, a shared text or a shared object.
    static constexpr bool Held(Tag tag) noexcept {
        constexpr unsigned kHeld =
            1u << static_cast<unsigned>(Tag::Text) | 1u << static_cast<unsigned>(Tag::List) |
            1u << static_cast<unsigned>(Tag::Bag) | 1u << static_cast<unsigned>(Tag::Instance) |
            1u << static_cast<unsigned>(Tag::SharedText);
        return (kHeld >> static_cast<unsigned>(tag)) & 1u;
    }
    // Every byte of the storage is always set: a number or flag is copied with all of
    // them, so no byte is ever read that was not written.
    union Storage {
        std::uint64_t words[4];
        double number;
        bool flag;
        std::string text;
        SharedText shared;
        std::shared_ptr<List> list;
        std::shared_ptr<Bag> bag;
        std::shared_ptr<Instance> instance;
        Storage() noexcept : words{} {}
        ~Storage() {}
        void copyBytesOf(const Storage& other) noexcept {
            for (int i = 0; i < 4; ++i) words[i] = other.words[i];
        }
        void clearBytes() noexcept {
            for (std::uint64_t& word : words) word = 0;
        }
    };
    static_assert(sizeof(Storage) == sizeof(std::uint64_t[4]));
    static_assert(sizeof(double) == sizeof(std::uint64_t));

    void copyHeld(const Value& other) {
        switch (tag_) {
            case Tag::Text:
                new (&held_.text) std::string(other.held_.text);
                return;
            case Tag::SharedText:
                new (&held_.shared) SharedText(other.held_.shared);
                return;
            case Tag::List:
                new (&held_.list) std::shared_ptr<List>(other.held_.list);
                return;
            case Tag::Bag:
                new (&held_.bag) std::shared_ptr<Bag>(other.held_.bag);
                return;
            default:
                new (&held_.instance) std::shared_ptr<Instance>(other.held_.instance);
                return;
        }
    }
    void moveHeld(Value& other) noexcept {
        switch (tag_) {
            case Tag::Text:
                new (&held_.text) std::string(std::move(other.held_.text));
                return;
            case Tag::SharedText:
                new (&held_.shared) SharedText(std::move(other.held_.shared));
                return;
            case Tag::List:
                new (&held_.list) std::shared_ptr<List>(std::move(other.held_.list));
                return;
            case Tag::Bag:
                new (&held_.bag) std::shared_ptr<Bag>(std::move(other.held_.bag));
                return;
            default:
                new (&held_.instance) std::shared_ptr<Instance>(std::move(other.held_.instance));
                return;
        }
    }
    // Leaves the storage without a live member; the tag is the caller's to set.
    void destroyHeld() noexcept {
        releaseHeld();
        held_.clearBytes();
    }
    // Ends the live member, leaving its bytes.
    void releaseHeld() noexcept {
        switch (tag_) {
            case Tag::Text:
                held_.text.~basic_string();
                break;
            case Tag::SharedText:
                held_.shared.~SharedText();
                break;
            case Tag::List:
                held_.list.~shared_ptr();
                break;
            case Tag::Bag:
                held_.bag.~shared_ptr();
                break;
            case Tag::Instance:
                held_.instance.~shared_ptr();
                break;
            default:
                break;
        }
    }

    Storage held_;
    Tag tag_ = Tag::Unset;
};

// A shared list of values. Its own element access and iterators work in place, as any
// vector's: a reference into it holds until the list next grows or shrinks, so keep it
// only while nothing else can reach the list (Value::at gives a copy).
class List : public std::vector<Value> {
public:
    using std::vector<Value>::vector;
};

// A shared map from text keys to values that keeps its members in insertion order.
// Setting an existing key keeps its place; removing a key closes the gap. Reads by key
// or position are copies; slot, peek and the iterators work in place and hold only until
// the bag next changes.
class Bag {
public:
    using Member = std::pair<std::string, Value>;
    using const_iterator = std::vector<Member>::const_iterator;

    Bag() = default;
    Bag(std::initializer_list<Member> members);
    // The members in their order, taken whole; a key given twice keeps its first place
    // and its last value, as setting them in turn would.
    explicit Bag(std::vector<Member> members);

    std::size_t size() const noexcept { return members_.size(); }
    bool empty() const noexcept { return members_.empty(); }
    bool has(std::string_view key) const noexcept { return find(key) != npos; }
    // The member's value, or unset when absent.
    inline Value get(std::string_view key) const;
    // The member's value in place, or null when absent, for a walk that calls nothing
    // that could change the bag.
    const Value* peek(std::string_view key) const noexcept;
    // The member's value in place, added as unset at the end when absent: to be written
    // at once, before anything else can change the bag.
    Value& slot(std::string_view key);
    // The value of the member at a position in place, on the same terms as slot.
    Value& slotAt(std::size_t i) { return members_[i].second; }
    void set(std::string_view key, Value value);
    // Room for that many members in all, so that a bag built member by member grows once.
    void reserve(std::size_t members);
    bool remove(std::string_view key);
    void clear() noexcept;
    std::vector<std::string> keys() const;

    const_iterator begin() const noexcept { return members_.begin(); }
    const_iterator end() const noexcept { return members_.end(); }
    Member memberAt(std::size_t i) const { return members_[i]; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Large bags keep a hash index; small ones are searched in place.
    static constexpr std::size_t kIndexFrom = 16;

    static std::uint32_t Hash(std::string_view key) noexcept;
    // A key's length and its first, middle and last characters: a small bag is searched
    // through these, side by side in one block, and only a key that matches them is
    // compared whole.
    static std::uint32_t Print(std::string_view key) noexcept;
    std::size_t find(std::string_view key) const noexcept;
    // Enters the member at that position, whose key is new, in the index.
    void indexMember(std::size_t position);
    void place(std::uint32_t hash, std::size_t position) noexcept;
    void rebuildIndex();
    // Whether no key is given twice; the index is built on the way.
    bool distinctKeys();

    std::vector<Member> members_;
    // Each member's key print, in the members' order.
    std::vector<std::uint32_t> prints_;
    // Open addressing over a power-of-two table, at most half full: each slot holds a
    // key's hash above and its member's position plus one below, 0 when free. Slots
    // rather than nodes: a bag of thousands of records costs no block per member.
    std::vector<std::uint64_t> index_;
};

// Member reads are the commonest calls on values: written here, they are made in place.
inline Value Bag::get(std::string_view key) const {
    const std::size_t i = find(key);
    return i == npos ? Value() : members_[i].second;
}

inline Value Value::operator[](std::string_view key) const {
    return tag_ == Tag::Bag && held_.bag ? held_.bag->get(key) : Value();
}

}  // namespace tulvane
