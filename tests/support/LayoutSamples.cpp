/*
 * Gathers the longest value of each kind of text from the XML data files and answers which one
 * belongs in a given layout field. The constructor does all the reading, so longest() is a plain
 * lookup in the members filled there. A field is recognised mainly by the end of its mapped name.
 * The lookups run in a fixed order: the message popup, the table of endings, the tips, the wish
 * markers, then the client fields of play layouts.
 */
#include "support/LayoutSamples.h"

#include <pugixml.hpp>

#include <filesystem>
#include <initializer_list>
#include <utility>

namespace tulvane::testing {

namespace {

// Only a strictly longer text replaces the kept one, so among equals the first read stays and an
// empty text changes nothing. Length is in bytes, not drawn width: "WWW" does not replace "iii".
void Keep(std::string& longest, const std::string& text) {
    if (text.size() > longest.size()) longest = text;
}

// The length test comes first because the subtraction is unsigned and would wrap round for a text
// shorter than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A file that cannot be opened gives an empty document rather than an error; the loops over it
// then find no rows and add no text.
pugi::xml_document Load(const std::string& dataDir, const char* file) {
    pugi::xml_document doc;
    doc.load_file((std::filesystem::path(dataDir) / "xml" / file).c_str());
    return doc;
}

// Each row's attribute, the longest of them.
std::string LongestOf(const pugi::xml_document& doc, std::initializer_list<const char*> names) {
    std::string longest;
    // pugixml reads a missing attribute as "", which Keep ignores, so rows need no test for it.
    // With several names the longest value over all of them wins.
    for (auto row : doc.child("datalist").children("data"))
        for (const char* name : names) Keep(longest, row.attribute(name).value());
    return longest;
}

}  // namespace

LayoutSamples::LayoutSamples(const std::string& dataDir) {
    const auto items = Load(dataDir, "items.xml");
    productName_ = LongestOf(items, {"name"});
    productDescription_ = LongestOf(items, {"description"});
    const auto vendors = Load(dataDir, "vendors.xml");
    vendorName_ = LongestOf(vendors, {"name"});
    for (auto row : vendors.child("datalist").children("data")) {
        // The address as one line: its given parts joined by ", ".
        std::string address;
        // Empty parts are skipped before the separator is added, so no comma is doubled: address
        // "1 Elm St", no address2, city "Reno" and state "NV" give "1 Elm St, Reno, NV".
        for (const char* part : {"address", "address2", "city", "state", "zip", "country"}) {
            const std::string value = row.attribute(part).value();
            if (value.empty()) continue;
            if (!address.empty()) address += ", ";
            address += value;
        }
        Keep(vendorAddress_, address);
    }
    slotName_ = LongestOf(Load(dataDir, "slots.xml"), {"name"});
    tagName_ = LongestOf(Load(dataDir, "tags.xml"), {"name"});
    const auto clients = Load(dataDir, "clients.xml");
    clientName_ = LongestOf(clients, {"name"});
    Keep(clientName_, "Sophia");  // the name of a client without a row
    clientDescription_ = LongestOf(clients, {"description"});
    const auto locations = Load(dataDir, "location.xml");
    narration_ = LongestOf(locations, {"startNarration", "endNarration"});
    quote_ = LongestOf(locations, {"endQuote"});
    // The quote is the longest over three files: the end quotes above, the story's here, and the
    // variations of quotes.xml at the end of the constructor.
    Keep(quote_, LongestOf(Load(dataDir, "story.xml"), {"quote"}));
    // Quote lines name the category by its display name, the longest with an article.
    std::string category = LongestOf(Load(dataDir, "categories.xml"), {"name"});
    // The category must be settled before quotes.xml is read below, because it is written into
    // those texts before their lengths are compared.
    Keep(category, LongestOf(Load(dataDir, "playdata.xml"), {"name"}));
    // The tips' texts, from the string table, by the end of the field's name.
    pugi::xml_document strings;
    strings.load_file((std::filesystem::path(dataDir) / "xml" / "strings.xml").c_str());
    // This is a handle into the strings document, which must stay alive while the tip calls below
    // read through it. An id without an element gives an empty text.
    const auto tutorial = strings.child("strings").child("tutorial");
    auto tip = [&](std::string field, const char* id) {
        tutorial_.emplace_back(std::move(field), tutorial.child(id).text().get());
    };
    // The same number ends the field's name and the string's id: the field ending in
    // txtDescription2 takes the text of walkIn2.
    for (const char* n : {"1", "2", "3", "4"})
        tip("_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription" +
                std::string(n),
            ("walkIn" + std::string(n)).c_str());
    tip("_RewardsPointsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription1",
        "rewards1");
    tip("_mcStorySoFarContent_txtDescription1", "storySoFar");
    tip("_mcFameAndRewardsContent_txtDescription1", "rewards");
    tip("_mcFameAndRewardsContent_txtDescription2", "fame");
    for (const char* n : {"1", "2", "3"})
        tip("_mcStoryContent_txtDescription" + std::string(n), ("story" + std::string(n)).c_str());
    const auto quotes = Load(dataDir, "quotes.xml");
    for (auto row : quotes.child("datalist").children("data"))
        for (auto variation : row.children("variation")) {
            std::string text = variation.attribute("text").value();
            // 10 is the length of "%category%". The text is measured after the replacement, since
            // that changes its length: with the category "Shoes", "New %category%!" goes from 15
            // bytes to 10.
            if (const auto at = text.find("%category%"); at != std::string::npos)
                text.replace(at, 10, category);
            Keep(quote_, text);
        }
}

std::optional<std::string> LayoutSamples::longest(const std::string& className,
                                                  const std::string& name) const {
    const bool play = className.rfind("playui_", 0) == 0;
    // The first matching ending wins. Each begins with "_" so that it matches from the start of a
    // name part: "mcA_txtSlotTitle" matches "_txtSlotTitle", but "mcA_mytxtSlotTitle" does not.
    const std::pair<const char*, std::string> byEnd[] = {
        {"_txtTalkContent", quote_},
        {"_mcNarrationText_txtContent", narration_},
        {"_txtProductName", productName_},
        {"_txtVendorName", vendorName_},
        {"_txtVendorAddress", vendorAddress_},
        {"_txtProductDescription", productDescription_},
        {"_txtSlotTitle", slotName_},
        {"_mcProposalsRemaining_mcOldValue_txtValue", "25"},
        {"_mcProposalsRemaining_mcNewValue_txtValue", "25"},
        {"_mcTimeCorrect_txtValue", "10s"},
        {"_mcTimeWrong_txtValue", "-10s"},
        {"_txtTimeRemainingValue", "9:59"},
        {"_txtRoundNumber", "Round 10 of 10"},
        {"_mcGameRewards_txtPoints", "99999"},
        {"_mcGameRewards_txtXp", "+99999"},
        {"_mcLevelUpContent_txtXp", "Level 99"},
        {"_btnClose_txtLabel", "Close"},
        {"_btnShare_txtLabel", "Share"},
        {"_btnConfirm_txtLabel", "Propose"},
        {"_btnCancel_txtLabel", "Pass"},
        {"_txtClientLikeTitle", "Wants"},
        {"_btnMusic_mcContent_txtOnOff", "Music Off"},
        {"_btnSounds_mcContent_txtOnOff", "Sound Off"},
        {"_mcClientNumberText_txtClientNumber", "10/10"},
        {"_mcTimerText_txtTimer", "59:59 until next"},
        {"_mcText_txtPercentage", "100%"},
        {"_SpinnerCenterGroup_txtLoading", "Loading Local Vendors"},
    };
    // The message popup's longest title and message (the rewards screen's, with too few
    // points).
    if (className == "loadingScreen_MessagePopup") {
        // These two endings are too general for the table, so they count for this class alone. The
        // popup's other fields, such as its button labels, go on to the lookups below.
        if (EndsWith(name, "_txtTitle")) return std::string("Not Enough Reward Points");
        if (EndsWith(name, "_txtContent"))
            return std::string("Play the game to earn more Reward Points!");
    }
    for (const auto& [end, text] : byEnd)
        if (EndsWith(name, end)) return text;
    for (const auto& [end, text] : tutorial_)
        if (EndsWith(name, end)) return text;
    // Wish markers: the slot clips show a slot's name, the tag clips a tag's.
    if (EndsWith(name, "_mcContent_txtLabel") || EndsWith(name, "_mcNotMatch_txtLabel")) {
        // The last "_mc" starts the content or not-match part, so the search from just before it
        // finds the marker clip. In "mc0_A_mcSlot1_mcContent_txtLabel" these are at 13 and 5, and
        // the part from 6 starts with "mcSlot". Without an earlier "_mc" the result is npos, and
        // adding 1 wraps to 0, so the whole name is tested.
        const auto marker = name.rfind("_mc", name.rfind("_mc") - 1);
        const std::string part = name.substr(marker + 1);
        if (part.rfind("mcSlot", 0) == 0) return slotName_;
        if (part.rfind("mcTag", 0) == 0) return tagName_;
    }
    // Plain name and description fields are taken as a client's only in play layouts whose class
    // name contains "Client"; elsewhere they keep their authored text.
    if (play && className.find("Client") != std::string::npos) {
        if (EndsWith(name, "_txtName")) return clientName_;
        if (EndsWith(name, "_txtDescription")) return clientDescription_;
    }
    return std::nullopt;
}

}  // namespace tulvane::testing
