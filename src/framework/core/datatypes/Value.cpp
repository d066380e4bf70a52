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

void Bag::reserve(std::size_t members) {
    members_.reserve(members);
    if (members >= kIndexFrom) index_.reserve(members);
}

std::size_t Bag::find(std::string_view key) const noexcept {
    if (!index_.empty()) {
        auto it = index_.find(key);
        return it == index_.end() ? npos : it->second;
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
    if (!index_.empty()) {
        index_.emplace(std::string(key), members_.size() - 1);
    } else if (members_.size() >= kIndexFrom) {
        rebuildIndex();
    }
    return members_.back().second;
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
    index_.reserve(members_.size() * 2);
    for (std::size_t i = 0; i < members_.size(); ++i) index_.emplace(members_[i].first, i);
}

}  // namespace tulvane
