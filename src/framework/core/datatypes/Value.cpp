#include "framework/core/datatypes/Value.h"

#include <cstring>

namespace tulvane {

namespace {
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
        data_ = NullTag{};
}

Value::Value(std::string text) {
    static_assert(
        std::is_same_v<std::variant_alternative_t<kSharedTextIndex, decltype(data_)>, SharedText>);
    if (text.size() <= kInPlaceText)
        data_ = std::move(text);
    else
        data_ = std::make_shared<const std::string>(std::move(text));
}

Value::Value(std::shared_ptr<List> list) {
    if (list)
        data_ = std::move(list);
    else
        data_ = NullTag{};
}

Value::Value(std::shared_ptr<Bag> bag) {
    if (bag)
        data_ = std::move(bag);
    else
        data_ = NullTag{};
}

Value::Value(std::shared_ptr<Instance> instance) {
    if (instance)
        data_ = std::move(instance);
    else
        data_ = NullTag{};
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

Value Value::Ref(Instance* instance) {
    // Aliasing constructor with no owner: the pointer is shared, nothing is owned.
    return Value(std::shared_ptr<Instance>(std::shared_ptr<Instance>(), instance));
}

double Value::asNumber() const noexcept {
    const double* n = std::get_if<double>(&data_);
    return n ? *n : 0.0;
}

const std::string& Value::asText() const& noexcept {
    if (const auto* t = std::get_if<std::string>(&data_)) return *t;
    if (const auto* shared = std::get_if<SharedText>(&data_)) return **shared;
    return kEmptyText;
}

std::string Value::asText() && {
    if (auto* t = std::get_if<std::string>(&data_)) return std::move(*t);
    return asText();
}

std::string Value::asText() const&& {
    return asText();
}

bool Value::asFlag() const noexcept {
    const bool* f = std::get_if<bool>(&data_);
    return f ? *f : false;
}

const std::shared_ptr<List>& Value::asList() const& noexcept {
    const auto* l = std::get_if<std::shared_ptr<List>>(&data_);
    return l ? *l : kNoList;
}

std::shared_ptr<List> Value::asList() && noexcept {
    auto* p = std::get_if<std::shared_ptr<List>>(&data_);
    return p ? std::move(*p) : nullptr;
}

std::shared_ptr<List> Value::asList() const&& noexcept {
    return asList();
}

const std::shared_ptr<Bag>& Value::asBag() const& noexcept {
    const auto* b = std::get_if<std::shared_ptr<Bag>>(&data_);
    return b ? *b : kNoBag;
}

std::shared_ptr<Bag> Value::asBag() && noexcept {
    auto* p = std::get_if<std::shared_ptr<Bag>>(&data_);
    return p ? std::move(*p) : nullptr;
}

std::shared_ptr<Bag> Value::asBag() const&& noexcept {
    return asBag();
}

const std::shared_ptr<Instance>& Value::asInstance() const& noexcept {
    const auto* i = std::get_if<std::shared_ptr<Instance>>(&data_);
    return i ? *i : kNoInstance;
}

std::shared_ptr<Instance> Value::asInstance() && noexcept {
    auto* p = std::get_if<std::shared_ptr<Instance>>(&data_);
    return p ? std::move(*p) : nullptr;
}

std::shared_ptr<Instance> Value::asInstance() const&& noexcept {
    return asInstance();
}

Value Value::operator[](std::string_view key) const {
    const auto& bag = asBag();
    return bag ? bag->get(key) : Value();
}

Value Value::at(std::size_t index) const {
    const auto& list = asList();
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
    if (const auto& list = asList()) list->push_back(std::move(value));
}

std::size_t Value::size() const noexcept {
    if (const auto& list = asList()) return list->size();
    if (const auto& bag = asBag()) return bag->size();
    return 0;
}

bool Value::same(const Value& other) const noexcept {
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
}  // namespace

Bag::Bag(std::initializer_list<Member> members) {
    reserve(members.size());
    for (const auto& m : members) set(m.first, m.second);
}

Bag::Bag(std::vector<Member> members) : members_(std::move(members)) {
    if (distinctKeys()) return;
    std::vector<Member> given;
    given.swap(members_);
    index_.clear();
    reserve(given.size());
    for (auto& m : given) set(m.first, std::move(m.second));
}

bool Bag::distinctKeys() {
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
        if (find(members_[i].first) != i) return false;
    }
    return true;
}

void Bag::reserve(std::size_t members) {
    members_.reserve(members);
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
        h ^= Load64(p + n - 8);
    } else if (n >= 4) {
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
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = index_[i];
            if (slot == 0) return npos;
            if (static_cast<std::uint32_t>(slot >> 32) != hash) continue;
            const std::size_t position = static_cast<std::uint32_t>(slot) - 1;
            if (members_[position].first == key) return position;
        }
    }
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (SameKey(members_[i].first, key)) return i;
    }
    return npos;
}

Value Bag::get(std::string_view key) const {
    std::size_t i = find(key);
    return i == npos ? Value() : members_[i].second;
}

const Value* Bag::peek(std::string_view key) const noexcept {
    std::size_t i = find(key);
    return i == npos ? nullptr : &members_[i].second;
}

Value& Bag::slot(std::string_view key) {
    std::size_t i = find(key);
    if (i != npos) return members_[i].second;
    members_.emplace_back(std::string(key), Value());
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
    indexMember(members_.size() - 1);
}

void Bag::indexMember(std::size_t position) {
    if (index_.empty()) {
        if (members_.size() >= kIndexFrom) rebuildIndex();
        return;
    }
    if (members_.size() * 2 > index_.size()) {
        // Twice the room; the hashes kept in the slots are placed again as they are.
        std::vector<std::uint64_t> old(index_.size() * 2, 0);
        old.swap(index_);
        for (const std::uint64_t slot : old) {
            if (slot != 0)
                place(static_cast<std::uint32_t>(slot >> 32), static_cast<std::uint32_t>(slot) - 1);
        }
    }
    place(Hash(members_[position].first), position);
}

void Bag::place(std::uint32_t hash, std::size_t position) noexcept {
    const std::size_t mask = index_.size() - 1;
    std::size_t i = hash & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    index_[i] = std::uint64_t{hash} << 32 | static_cast<std::uint32_t>(position + 1);
}

bool Bag::remove(std::string_view key) {
    std::size_t i = find(key);
    if (i == npos) return false;
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!index_.empty()) rebuildIndex();
    return true;
}

void Bag::clear() noexcept {
    members_.clear();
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
    std::size_t room = 32;
    while (room < members_.size() * 2) room *= 2;
    index_.assign(room, 0);
    for (std::size_t i = 0; i < members_.size(); ++i) place(Hash(members_[i].first), i);
}

}  // namespace tulvane
