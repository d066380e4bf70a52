// The links out of the vendor popup: a website opens only as http or https (with
// "http://" in front when it has no scheme), an e-mail only as one plain address with
// its subject encoded, a phone only with what dials; the vendor's texts show as text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/core/utils/StringUtil.h"
#include "platform/display/NativeAlert.h"
#include "platform/runtime/UrlOpener.h"
#include "play/ui/VendorDetailPopup.h"
#include "play/ui/VendorLinks.h"
#include "play_ui/PanelWorld.h"

namespace tulvane::testing {
namespace {

// Answers true to whatever it is given and keeps the urls in call order, so a test can compare the
// exact list.
class RecordingOpener final : public platform::UrlOpener {
public:
    bool openAccepted(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

TEST(VendorLinks, WebsiteUrls) {
    struct Case {
        const char* website;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"www.sugarbloom.example", "http://www.sugarbloom.example"},
        {"  shop.example/path?q=1  ", "http://shop.example/path?q=1"},
        {"shop.example:8080/cakes", "http://shop.example:8080/cakes"},
        {"http://shop.example", "http://shop.example"},
        {"HTTPS://shop.example", "HTTPS://shop.example"},
        // Holding "http" somewhere is no scheme.
        {"myhttpshop.example", "http://myhttpshop.example"},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"ftp://files.example", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(VendorLinks::WebsiteUrl(c.website), c.url) << c.website;
}

class VendorPopupLinks : public PanelWorld {
protected:
    VendorPopupLinks() {
        // The opener member already exists here, although it is declared further down: members are
        // built before the constructor's body runs.
        platform::UrlOpener::Install(&opener);
        // Vendors whose contact data would break out of the popup's texts and links.
        auto document = std::make_shared<pugi::xml_document>();
        const auto path = std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / "vendors.xml";
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and can't
        // be used in a constructor.
        EXPECT_TRUE(document->load_file(path.c_str()));
        auto list = document->child("datalist");
        // The record is added to the document in memory only; the file on disk stays as it is. It
        // has no phone attribute, which the second popup test relies on.
        auto odd = list.append_child("data");
        odd.append_attribute("id") = "901";
        odd.append_attribute("name") = "<b>Bold</b> & Co";
        odd.append_attribute("description") = "<a href=\"http://evil.example\">Click</a>";
        odd.append_attribute("website") = "javascript:alert(1)";
        // Put behind "mailTo:" unchecked, the "?cc=" part would add a second recipient.
        odd.append_attribute("email") = "a@b.example?cc=everyone@example.com";
        odd.append_attribute("city") = "Rivermouth";
        odd.append_attribute("country") = "Examplia";
        // Loads the whole document, so "101" from the file and the added "901" can both be looked
        // up.
        StaticDataManager::Get().loadIndividualXML(
            VendorStaticDataObject::KEY, VendorStaticDataObject::KEY,
            StaticDataObject::Factory<VendorStaticDataObject>(), document);
    }
    // Runs before the opener member is destroyed, so no pointer to it stays installed.
    ~VendorPopupLinks() override { platform::UrlOpener::Install(nullptr); }

    RecordingOpener opener;
};

TEST_F(VendorPopupLinks, LinksOfAPlainVendor) {
    auto& popup = VendorDetailPopup::Show(VendorStaticDataObject::Get("101"));
    frames(12);
    const auto& l = *popup.layout();
    EXPECT_EQ(l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorName->text(),
              "Sugar Bloom Bakery");
    // The plain text field is empty because the website shows in a separate HTML field. The dfn
    // title there is the same word the click handler is given below.
    EXPECT_EQ(l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorWebsite->text(),
              "");
    EXPECT_NE(popup.websiteField()->HTMLtext().find("dfn title=\"website\""), std::string::npos);

    popup.onWebsiteClick({0, 0}, "website");
    popup.onEmailClick({0, 0}, "email");
    popup.onPhoneClick({0, 0}, "phone");
    popup.onWebsiteClick({0, 0}, "email");  // another title does nothing
    // Four clicks leave two urls: the phone click shows an alert instead, and the mismatched title
    // is dropped. Comparing the whole list also checks the order.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{
                  "http://www.sugarbloom.example",
                  "mailTo:hello@sugarbloom.example?subject=Inquiry%20via%20Tulvane"}));
    const auto* call = platform::display::NativeAlert::Showing();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->title(), "5550101");  // only what dials
    EXPECT_EQ(call->buttonLabel(0), "Call");
}

TEST_F(VendorPopupLinks, ContactDataFromTheCatalogueStaysText) {
    auto& popup = VendorDetailPopup::Show(VendorStaticDataObject::Get("901"));
    frames(12);
    const auto& l = *popup.layout();
    EXPECT_EQ(
        l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorDescription->text(),
        StringUtil::EscapeHtml("<a href=\"http://evil.example\">Click</a>"));
    // The vendor has no phone, so the field shows the placeholder.
    EXPECT_EQ(popup.phoneField()->HTMLtext(), "N/A");
    EXPECT_EQ(popup.websiteField()->HTMLtext().find("<b>"), std::string::npos);
    // The titles are the ones that work for the plain vendor, so it is the contact data that keeps
    // the links from opening.
    popup.onWebsiteClick({0, 0}, "website");
    popup.onEmailClick({0, 0}, "email");
    popup.onPhoneClick({0, 0}, "phone");
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(platform::display::NativeAlert::Showing(), nullptr);
}

}  // namespace
}  // namespace tulvane::testing
