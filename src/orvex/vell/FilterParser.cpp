/*
 * Carries text field filters between BitmapFilter values and the letters stored in clip data XML.
 * One table of kinds and aliases feeds both directions: Encode takes the alias straight from it,
 * while Decode accepts only what Init has put into the shared registry. Writing therefore works
 * without Init, but reading needs it first. The node methods wrap these two, one `filter` element
 * for each filter, and keep the filters in order.
 */
#include "orvex/vell/FilterParser.h"

#include <array>
#include <map>
#include <utility>

#include "orvex/clipdata/ClipDataError.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfDecoder.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfObject.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::orvex {

namespace {

using Kind = BitmapFilter::Kind;
namespace amf = platform::amf;

// The registry and the alias map are both filled from this table, and Initialised compares against
// its size. A new kind needs a row here and a larger array size.
constexpr std::array<std::pair<Kind, const char*>, 10> kKinds = {{
    {Kind::Bevel, "filters::BevelFilter"},
    {Kind::Blur, "filters::BlurFilter"},
    {Kind::ColorMatrix, "filters::ColorMatrixFilter"},
    {Kind::Convolution, "filters::ConvolutionFilter"},
    {Kind::DisplacementMap, "filters::DisplacementMapFilter"},
    {Kind::DropShadow, "filters::DropShadowFilter"},
    {Kind::Glow, "filters::GlowFilter"},
    {Kind::GradientBevel, "filters::GradientBevelFilter"},
    {Kind::GradientGlow, "filters::GradientGlowFilter"},
    {Kind::Shader, "filters::ShaderFilter"},
}};

// Created on first use, so it exists whichever caller comes first.
std::map<std::string, Kind, std::less<>>& Registered() {
    static std::map<std::string, Kind, std::less<>> registered;
    return registered;
}

// Settings are plain data: numbers, flags, texts, byte arrays and arrays or anonymous
// objects of those, never another typed object.
void CheckSetting(const amf::AmfValue& value) {
    // An anonymous object has an empty class name and may nest; its members are checked in turn.
    // The depth limit set in Decode bounds this recursion.
    if (const auto* object = value.object()) {
        if (!object->className.empty())
            throw ClipDataError("a filter setting is a typed object (" + object->className + ")");
        for (const auto& m : object->sealedMembers) CheckSetting(m.value);
        for (const auto& m : object->dynamicMembers) CheckSetting(m.value);
    } else if (const auto* array = value.array()) {
        for (const auto& v : array->dense) CheckSetting(v);
        for (const auto& m : array->associative) CheckSetting(m.value);
    }
}

}  // namespace

void FilterParser::Init() {
    for (const auto& [kind, alias] : kKinds) {
        // emplace leaves an existing entry alone, so a second Init finds the same kind there and
        // stays quiet. Only an alias that already stands for another kind is traced, and that
        // older entry is kept.
        const auto [it, added] = Registered().emplace(alias, kind);
        if (!added && it->second != kind)
            platform::Runtime::diagnostics().trace(std::string("Filter alias taken: ") + alias);
    }
}

bool FilterParser::Initialised() {
    return Registered().size() == kKinds.size();
}

void FilterParser::ResetForTests() {
    Registered().clear();
}

// The map is built once and lives until the program ends, so the returned reference stays valid. A
// kind without a row in the table makes at() throw std::out_of_range.
const std::string& FilterParser::Alias(Kind kind) {
    static const auto aliases = [] {
        std::map<Kind, std::string> out;
        for (const auto& [k, alias] : kKinds) out[k] = alias;
        return out;
    }();
    return aliases.at(kind);
}

std::string FilterParser::Encode(const BitmapFilter& filter) {
    const std::string bytes = amf::AmfEncoder::Encode(
        amf::AmfValue::Object(amf::AmfObject::Typed(Alias(filter.kind), filter.settings)));
    std::string letters;
    letters.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // char may be signed; without this cast a byte such as 0xF1 would be negative and give
        // characters below 'A'.
        const auto b = static_cast<unsigned char>(c);
        // The byte 0x0A gives 'A' + 0 and 'A' + 10, written as "AK".
        letters += static_cast<char>('A' + b / 16);
        letters += static_cast<char>('A' + b % 16);
    }
    return letters;
}

// Works from the outside in: letters to bytes, bytes to one AMF value, class name to kind, and
// last the check of each setting. A failure at any step throws, so no half-read filter is
// returned.
BitmapFilter FilterParser::Decode(std::string_view letters) {
    if (letters.size() % 2 != 0) throw ClipDataError("filter data of an odd length");
    std::string bytes;
    bytes.reserve(letters.size() / 2);
    for (std::size_t i = 0; i < letters.size(); i += 2) {
        // "AK" gives 0 and 10, so the byte 0 * 16 + 10 = 0x0A. Lower case letters fall outside the
        // range: 'a' gives 32.
        const int high = letters[i] - 'A', low = letters[i + 1] - 'A';
        if (high < 0 || high > 15 || low < 0 || low > 15)
            throw ClipDataError("filter data holds letters outside A to P");
        bytes += static_cast<char>(high * 16 + low);
    }
    amf::AmfValue value;
    try {
        amf::AmfLimits limits;
        // The filter object itself sits at depth 0, so arrays and objects may nest three levels
        // inside it.
        limits.maxDepth = 4;
        value = amf::AmfDecoder::Decode(bytes, limits);
    } catch (const amf::AmfError& error) {
        // Callers have one error type to handle, whichever layer rejected the data.
        throw ClipDataError(std::string("filter data does not decode: ") + error.what());
    }
    auto* object = value.object();
    if (!object || object->className.empty()) throw ClipDataError("filter data is no typed object");
    const auto kind = Registered().find(object->className);
    if (kind == Registered().end())
        throw ClipDataError("filter data of an unregistered kind: " + object->className);
    BitmapFilter filter;
    filter.kind = kind->second;
    // Sealed members go before dynamic ones, so a lookup that takes the first match prefers the
    // sealed one.
    filter.settings = std::move(object->sealedMembers);
    for (auto& m : object->dynamicMembers) filter.settings.push_back(std::move(m));
    for (const auto& m : filter.settings) CheckSetting(m.value);
    return filter;
}

void FilterParser::AppendFilterNode(pugi::xml_node targetXml,
                                    const std::vector<BitmapFilter>& filters) {
    // No filters means no element at all; otherwise new entries join a `filters` element that is
    // already there.
    if (filters.empty()) return;
    pugi::xml_node node = targetXml.child("filters");
    if (!node) node = targetXml.append_child("filters");
    for (const auto& filter : filters)
        node.append_child("filter").append_attribute("data").set_value(Encode(filter).c_str());
}

std::vector<BitmapFilter> FilterParser::ReadFilterNode(const pugi::xml_node& sourceXml) {
    std::vector<BitmapFilter> filters;
    const pugi::xml_node node = sourceXml.child("filters");
    // Without a `filters` element the node is null and has no children, so the result is an empty
    // list. One filter that fails to decode throws and gives up the whole list.
    for (const pugi::xml_node filter : node.children("filter"))
        filters.push_back(Decode(filter.attribute("data").value()));
    return filters;
}

}  // namespace tulvane::orvex
