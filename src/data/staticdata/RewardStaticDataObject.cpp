/*
 * Lists rewards and gives them a display name, which comes from the vendor's row and is empty when
 * that row is not found. The short name is cut by UTF-8 characters, not bytes, so a multi-byte
 * letter is not split.
 */
#include "data/staticdata/RewardStaticDataObject.h"

#include "data/staticdata/StaticRows.h"
#include "data/staticdata/VendorStaticDataObject.h"

namespace tulvane {

namespace {

// The byte length of the first `count` characters of a UTF-8 text (all of it when it
// has fewer).
std::size_t BytesOfCharacters(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so the mask leaves 0x80 for them and
        // another value for a byte that starts a character.
        const bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        // The loop stops at the first byte of the character after the last one kept. For "a", a
        // two-byte letter and "b" with a count of 2, it stops at byte 3.
        if (starts && seen++ == count) break;
    }
    return at;
}

}  // namespace

std::shared_ptr<RewardStaticDataObject> RewardStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<RewardStaticDataObject>(KEY, id);
}

std::vector<std::shared_ptr<RewardStaticDataObject>> RewardStaticDataObject::GetAll() {
    return StaticRows::All<RewardStaticDataObject>(KEY);
}

std::vector<std::shared_ptr<RewardStaticDataObject>> RewardStaticDataObject::GetAllInGame() {
    std::vector<std::shared_ptr<RewardStaticDataObject>> inGame;
    for (auto& reward : GetAll()) {
        if (reward->discount() < MAX_DISCOUNT) inGame.push_back(std::move(reward));
    }
    return inGame;
}

std::string RewardStaticDataObject::name() const {
    const auto seller = vendor();
    return seller ? seller->name() : std::string();
}

std::string RewardStaticDataObject::nameShort() const {
    const std::string full = name();
    const std::size_t cut = BytesOfCharacters(full, SHORT_NAME_CUT);
    // A name of exactly SHORT_NAME_CUT characters is not cut and gets no dots.
    if (cut >= full.size()) return full;
    return full.substr(0, cut) + "...";
}

std::shared_ptr<VendorStaticDataObject> RewardStaticDataObject::vendor() const {
    return VendorStaticDataObject::Get(vendorId());
}

}  // namespace tulvane
