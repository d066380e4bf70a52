/*
 * Implements a tagged value and the keyed bag that values can share. A Value constructor builds
 * one member in raw storage and sets the tag that tells which member is alive; the typed reads
 * test that tag and fall back to an empty result. Bag keeps its members in insertion order, a
 * parallel row of key prints, and a hash index that stays empty until there are sixteen members.
 * Lookups by key go through find, which probes the index when there is one and scans the prints
 * otherwise, so a change to the members must update all three.
 */
#include "framework/core/datatypes/Value.h"

#include <cstring>

namespace tulvane {

namespace {
// The typed reads return references, so a value of the wrong kind needs an empty object that
// outlives the call.
const std::string kEmptyText;
const std::shared_ptr<List> kNoList;
const std::shared_ptr<Bag> kNoBag;
const std::shared_ptr<Instance> kNoInstance;
// The longest text that a string holds in its own buffer, without a block on the heap.
constexpr std::size_t kInPlaceText = std::string().capacity();
}  // namespace

Value::Value(const char* text) {
    if (text)
        *this = Value(std::string(text));
    else
        tag_ = Tag::Null;
}

Value::Value(std::string text) {
    if (text.size() <= kInPlaceText) {
        // Placement new, because no string is alive in the storage yet; an assignment would act on
        // a string that was never constructed.
        new (&held_.text) std::string(std::move(text));
        tag_ = Tag::Text;
    } else {
        new (&held_.shared) SharedText(std::make_shared<const std::string>(std::move(text)));
        tag_ = Tag::SharedText;
    }
}

Value::Value(std::shared_ptr<List> list) {
    if (list) {
        new (&held_.list) std::shared_ptr<List>(std::move(list));
        tag_ = Tag::List;
    } else {
        tag_ = Tag::Null;
    }
}

Value::Value(std::shared_ptr<Bag> bag) {
    if (bag) {
        new (&held_.bag) std::shared_ptr<Bag>(std::move(bag));
        tag_ = Tag::Bag;
    } else {
        tag_ = Tag::Null;
    }
}

Value::Value(std::shared_ptr<Instance> instance) {
    if (instance) {
        new (&held_.instance) std::shared_ptr<Instance>(std::move(instance));
        tag_ = Tag::Instance;
    } else {
        tag_ = Tag::Null;
    }
}

Value Value::NewList() {
    return Value(std::make_shared<List>());
}
Value Value::NewBag() {
    return Value(std::make_shared<Bag>());
}

Value Value::ListOf(std::initializer_list<Value> items) {
    return Value(std::make_shared<List>(items));
}

Value Value::BagOf(std::initializer_list<std::pair<std::string, Value>> members) {
    return Value(std::make_shared<Bag>(members));
}

// A null instance gives a null Value, since the constructor tests the pointer and not the
// ownership.
Value Value::Ref(Instance* instance) {
    // Aliasing constructor with no owner: the pointer is shared, nothing is owned.
    return Value(std::shared_ptr<Instance>(std::shared_ptr<Instance>(), instance));
}

double Value::asNumber() const noexcept {
    return tag_ == Tag::Number ? held_.number : 0.0;
}

const std::string& Value::asText() const& noexcept {
    if (tag_ == Tag::Text) return held_.text;
    // A moved-from shared text holds nothing: it reads as empty.
    if (tag_ == Tag::SharedText && held_.shared) return *held_.shared;
    return kEmptyText;
}

std::string Value::asText() && {
    if (tag_ == Tag::Text) return std::move(held_.text);
    // Inside the method this object is an lvalue, so the call picks the const& overload and
    // copies. A shared text must be copied, as other Values may hold the same block.
    return asText();
}

std::string Value::asText() const&& {
    return asText();
}

bool Value::asFlag() const noexcept {
    return tag_ == Tag::Flag && held_.flag;
}

const std::shared_ptr<List>& Value::asList() const& noexcept {
    return tag_ == Tag::List ? held_.list : kNoList;
}

std::shared_ptr<List> Value::asList() && noexcept {
    // The tag stays List after the move, so a list-kind value can hold no list. That is why
    // callers test the pointer and not just the kind.
    return tag_ == Tag::List ? std::move(held_.list) : nullptr;
}

std::shared_ptr<List> Value::asList() const&& noexcept {
    return asList();
}

const std::shared_ptr<Bag>& Value::asBag() const& noexcept {
    return tag_ == Tag::Bag ? held_.bag : kNoBag;
}

std::shared_ptr<Bag> Value::asBag() && noexcept {
    return tag_ == Tag::Bag ? std::move(held_.bag) : nullptr;
}

std::shared_ptr<Bag> Value::asBag() const&& noexcept {
    return asBag();
}

const std::shared_ptr<Instance>& Value::asInstance() const& noexcept {
    return tag_ == Tag::Instance ? held_.instance : kNoInstance;
}

std::shared_ptr<Instance> Value::asInstance() && noexcept {
    return tag_ == Tag::Instance ? std::move(held_.instance) : nullptr;
}

std::shared_ptr<Instance> Value::asInstance() const&& noexcept {
    return asInstance();
}

Value Value::at(std::size_t index) const {
    const auto& list = asList();
    // The first test covers both a value of another kind and a list that was moved out; either one
    // reads as unset.
    return list && index < list->size() ? (*list)[index] : Value();
}

bool Value::has(std::string_view key) const noexcept {
    const auto& bag = asBag();
    return bag && bag->has(key);
}

void Value::set(std::string_view key, Value value) const {
    if (const auto& bag = asBag()) bag->set(key, std::move(value));
}

void Value::push(Value value) const {
    // This can be const because the shared list changes, not this Value; every other holder sees
    // the new element.
    if (const auto& list = asList()) list->push_back(std::move(value));
}

std::size_t Value::size() const noexcept {
    if (const auto& list = asList()) return list->size();
    if (const auto& bag = asBag()) return bag->size();
    return 0;
}

bool Value::same(const Value& other) const noexcept {
    // Compares kinds, not tags, so a text in its own buffer and a shared text go on to be compared
    // by content.
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Unset:
        case Kind::Null:
            return true;
        case Kind::Number:
            return asNumber() == other.asNumber();
        case Kind::Text:
            return asText() == other.asText();
        case Kind::Flag:
            return asFlag() == other.asFlag();
        default:
            return identity() == other.identity();
    }
}

const void* Value::identity() const noexcept {
    switch (kind()) {
        case Kind::List:
            return asList().get();
        case Kind::Bag:
            return asBag().get();
        case Kind::Instance:
            return asInstance().get();
        default:
            return nullptr;
    }
}

// ---- Bag ----

namespace {
// Keys of one bag often share their start ("field1", "field2"), seldom their end: the last
// character rules most of them out before a full compare.
bool SameKey(const std::string& member, std::string_view key) noexcept {
    return member.size() == key.size() &&
           (key.empty() || (member.back() == key.back() &&
                            std::memcmp(member.data(), key.data(), key.size()) == 0));
}

template <class Word>
Word LoadWord(const char* p) noexcept {
    Word word;
    // memcpy reads a word from any address, where a cast pointer would need the text to be
    // aligned.
    std::memcpy(&word, p, sizeof word);
    return word;
}

// For a member whose key print matched: the same first, middle and last characters (and
// length, below 255). Up to three characters that is all of them; up to sixteen, two
// overlapping loads from each side cover the rest, with no call.
bool SamePrintedKey(const std::string& member, std::string_view key) noexcept {
    const std::size_t n = key.size();
    if (member.size() != n) return false;
    const char* a = member.data();
    const char* b = key.data();
    // The print already proved these equal: for three characters it holds positions 0, 1 and 2,
    // and for two it holds 0, 1 and 1.
    if (n <= 3) return true;
    if (n < 8) {
        // The two loads overlap when n is below 8: for n = 6 they cover bytes 0 to 3 and 2 to 5.
        return LoadWord<std::uint32_t>(a) == LoadWord<std::uint32_t>(b) &&
               LoadWord<std::uint32_t>(a + n - 4) == LoadWord<std::uint32_t>(b + n - 4);
    }
    if (n <= 16) {
        return LoadWord<std::uint64_t>(a) == LoadWord<std::uint64_t>(b) &&
               LoadWord<std::uint64_t>(a + n - 8) == LoadWord<std::uint64_t>(b + n - 8);
    }
    return std::memcmp(a, b, n) == 0;
}
}  // namespace

Bag::Bag(std::initializer_list<Member> members) {
    reserve(members.size());
    for (const auto& m : members) set(m.first, m.second);
}

Bag::Bag(std::vector<Member> members) : members_(std::move(members)) {
    prints_.reserve(members_.size());
    for (const Member& m : members_) prints_.push_back(Print(m.first));
    // With no duplicate, the members, the prints and any index are already complete.
    if (distinctKeys()) return;
    std::vector<Member> given;
    // A key was given twice, so everything is emptied and the members are set again in turn; set
    // overwrites a repeated key in its first place.
    given.swap(members_);
    index_.clear();
    prints_.clear();
    reserve(given.size());
    for (auto& m : given) set(m.first, std::move(m.second));
}

bool Bag::distinctKeys() {
    // At most 15 members get here, which is at most 105 comparisons and needs no index.
    if (members_.size() < kIndexFrom) {
        for (std::size_t i = 1; i < members_.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (SameKey(members_[j].first, members_[i].first)) return false;
            }
        }
        return true;
    }
    rebuildIndex();
    for (std::size_t i = 0; i < members_.size(); ++i) {
        // Equal keys share a hash and so a probe path, on which the earlier one was placed first.
        // A later duplicate therefore finds the earlier position instead of its own.
        if (find(members_[i].first) != i) return false;
    }
    return true;
}

void Bag::reserve(std::size_t members) {
    members_.reserve(members);
    prints_.reserve(members);
}

std::uint32_t Bag::Print(std::string_view key) noexcept {
    const std::size_t n = key.size();
    if (n == 0) return 0;
    const auto at = [&key](std::size_t i) {
        return std::uint32_t{static_cast<unsigned char>(key[i])};
    };
    // "field1" has length 6, first 'f', middle 'l' at position 3 and last '1', giving 0x316C6606.
    // Lengths from 255 up share one length byte, so SamePrintedKey still compares the sizes.
    return static_cast<std::uint32_t>(n < 0xFF ? n : 0xFF) | at(0) << 8 | at(n / 2) << 16 |
           at(n - 1) << 24;
}

namespace {
std::uint64_t Load64(const char* p) noexcept {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
std::uint64_t Load32(const char* p) noexcept {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
}  // namespace

// Keys are short: read in at most two overlapping loads, then mixed so that every byte
// reaches the low bits that pick the slot.
std::uint32_t Bag::Hash(std::string_view key) noexcept {
    const char* p = key.data();
    const std::size_t n = key.size();
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = n * kMix;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            h = (h ^ Load64(p + i)) * kMix;
            h ^= h >> 31;
        }
        // Picks up the tail the loop could not fill: for 20 bytes the loop reads from 0 and 8, and
        // this reads bytes 12 to 19.
        h ^= Load64(p + n - 8);
    } else if (n >= 4) {
        // Load32 returns 64 bits, so the shift keeps the first word. Five bytes are read as 0 to 3
        // and 1 to 4.
        h ^= Load32(p) << 32 | Load32(p + n - 4);
    } else if (n > 0) {
        h ^= std::uint64_t{static_cast<unsigned char>(p[0])} << 16 |
             std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
             static_cast<unsigned char>(p[n - 1]);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

std::size_t Bag::find(std::string_view key) const noexcept {
    if (!index_.empty()) {
        const std::uint32_t hash = Hash(key);
        const std::size_t mask = index_.size() - 1;
        // Linear probing that wraps at the end of the table. It stops because the table is at most
        // half full, so a free slot is always met.
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = index_[i];
            if (slot == 0) return npos;
            // The stored hash turns away most other keys without touching the member; equal hashes
            // still need the full compare below.
            if (static_cast<std::uint32_t>(slot >> 32) != hash) continue;
            const std::size_t position = static_cast<std::uint32_t>(slot) - 1;
            if (members_[position].first == key) return position;
        }
    }
    // Reached only while there is no index, since the probe above returns in every case.
    const std::uint32_t print = Print(key);
    const std::uint32_t* prints = prints_.data();
    for (std::size_t i = 0; i < prints_.size(); ++i) {
        if (prints[i] == print && SamePrintedKey(members_[i].first, key)) return i;
    }
    return npos;
}

const Value* Bag::peek(std::string_view key) const noexcept {
    std::size_t i = find(key);
    return i == npos ? nullptr : &members_[i].second;
}

Value& Bag::slot(std::string_view key) {
    std::size_t i = find(key);
    if (i != npos) return members_[i].second;
    members_.emplace_back(std::string(key), Value());
    prints_.push_back(Print(key));
    // Called last, because indexMember counts the new member and may read its key from members_.
    indexMember(members_.size() - 1);
    return members_.back().second;
}

void Bag::set(std::string_view key, Value value) {
    const std::size_t i = find(key);
    if (i != npos) {
        members_[i].second = std::move(value);
        return;
    }
    members_.emplace_back(std::string(key), std::move(value));
    prints_.push_back(Print(key));
    indexMember(members_.size() - 1);
}

void Bag::indexMember(std::size_t position) {
    if (index_.empty()) {
        // The sixteenth member triggers the build, which enters all members, the new one included.
        if (members_.size() >= kIndexFrom) rebuildIndex();
        return;
    }
    // Grows before the table passes half full: 16 members fit 32 slots, and the seventeenth makes
    // 34 > 32 and doubles it to 64.
    if (members_.size() * 2 > index_.size()) {
        // Twice the room; the hashes kept in the slots are placed again as they are.
        std::vector<std::uint64_t> old(index_.size() * 2, 0);
        old.swap(index_);
        for (const std::uint64_t slot : old) {
            if (slot != 0)
                place(static_cast<std::uint32_t>(slot >> 32), static_cast<std::uint32_t>(slot) - 1);
        }
    }
    // Placed after any growth, because the slot depends on the table's current size.
    place(Hash(members_[position].first), position);
}

void Bag::place(std::uint32_t hash, std::size_t position) noexcept {
    const std::size_t mask = index_.size() - 1;
    std::size_t i = hash & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    // The position is stored plus one so that a used slot is never 0, even for hash 0 at position
    // 0.
    index_[i] = std::uint64_t{hash} << 32 | static_cast<std::uint32_t>(position + 1);
}

bool Bag::remove(std::string_view key) {
    std::size_t i = find(key);
    if (i == npos) return false;
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
    prints_.erase(prints_.begin() + static_cast<std::ptrdiff_t>(i));
    // The erase moved every later member down by one, so the stored positions no longer hold.
    // Falling from 16 members to 15 leaves the index empty, and find goes back to the prints.
    if (!index_.empty()) rebuildIndex();
    return true;
}

void Bag::clear() noexcept {
    members_.clear();
    prints_.clear();
    // Has to go with the members: a leftover slot would send find to a position that no longer
    // exists.
    index_.clear();
}

std::vector<std::string> Bag::keys() const {
    std::vector<std::string> out;
    out.reserve(members_.size());
    for (const auto& m : members_) out.push_back(m.first);
    return out;
}

void Bag::rebuildIndex() {
    index_.clear();
    if (members_.size() < kIndexFrom) return;
    // Stays a power of two, because find and place use size minus one as a mask. For 100 members
    // it doubles from 32 to 256, the first size that reaches 200.
    std::size_t room = 32;
    while (room < members_.size() * 2) room *= 2;
    index_.assign(room, 0);
    for (std::size_t i = 0; i < members_.size(); ++i) place(Hash(members_[i].first), i);
}

}  // namespace tulvane
