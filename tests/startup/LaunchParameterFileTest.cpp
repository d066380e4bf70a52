// The launch-parameter file of a local run in a browser player: asked for under its
// key from the configured folder, and read into the parameters once it has arrived.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/BootController.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "support/ProcessState.h"

namespace tulvane {
namespace {

// Opens the parameter step of BootController to the tests: read and parameters only forward to
// inherited methods, so that step can run without the rest of a boot.
class LocalBoot : public BootController {
    TULVANE_SINGLETON(LocalBoot, BootController)

public:
    explicit LocalBoot(Token token) : BootController(token) {}
    static LocalBoot& Get() { return Singleton::Get<LocalBoot>(); }
    void read(const Callback& callback) { readLoadParameters(callback); }
    Value parameters() const { return loadParameters(); }
};

class LaunchParameterFile : public ::testing::Test {
protected:
    // init gets an empty parameter bag and the folder "cfg", which the expected url below starts
    // with. Developer mode is switched off here, so that finding it on after a read shows that the
    // read did it.
    LaunchParameterFile() {
        Config::IsMobile = false;
        Config::Platform = Config::PLATFORM_BROWSER;
        Singleton::Init<LocalBoot>();
        ErrorManager::Get().setDevMode(false);
        LocalBoot::Get().init(Value::BagOf({{"parameters", Value::NewBag()}}), "cfg");
    }
    // The loader is set through a static call and its lambdas may refer to locals of a test body
    // that has already ended, so it is replaced by an empty one before the state is reset.
    ~LaunchParameterFile() override {
        BootController::SetParameterFileLoader({});
        testing::ResetProcessState();
    }
    static LocalBoot& boot() { return LocalBoot::Get(); }
};

TEST_F(LaunchParameterFile, ALocalBrowserRunReadsTheFileOfItsFolder) {
    std::vector<std::string> asked;
    std::function<void()> arrive;
    BootController::SetParameterFileLoader(
        {[&](const std::string& key, const std::string& url, std::function<void()> arrived) {
             asked = {key, url};
             // Holding the callback instead of calling it leaves the file on its way, so the test
             // can look at the state in between.
             arrive = std::move(arrived);
         },
         [](const std::string& key) {
             return key == "loadParameters" ? Value::BagOf({{"comm_path", "http://gw/"}}) : Value();
         }});
    bool called = false;
    boot().read(Callback([&] { called = true; }));
    EXPECT_EQ(asked, (std::vector<std::string>{"loadParameters", "cfg/loadParameters.xml"}));
    EXPECT_TRUE(Config::IsLocal);
    EXPECT_TRUE(ErrorManager::Get().devMode());
    EXPECT_FALSE(called) << "waits for the file";
    ASSERT_TRUE(arrive);
    arrive();
    EXPECT_TRUE(called);
    EXPECT_EQ(boot().parameters()["comm_path"], Value("http://gw/"));
}

TEST_F(LaunchParameterFile, AFileThatIsNoParameterDocumentGivesNoParameters) {
    // This loader calls back before it returns, so the read must also cope with a file that is
    // there at once. Its empty Value must still end as an empty bag.
    BootController::SetParameterFileLoader(
        {[](const std::string&, const std::string&, std::function<void()> arrived) { arrived(); },
         [](const std::string&) { return Value(); }});
    bool called = false;
    boot().read(Callback([&] { called = true; }));
    EXPECT_TRUE(called);
    EXPECT_TRUE(boot().parameters().isBag());
    EXPECT_EQ(boot().parameters().size(), 0u);
}

TEST_F(LaunchParameterFile, TheDeviceBuildReadsNoFile) {
    Config::IsMobile = true;
    bool loaded = false;
    BootController::SetParameterFileLoader(
        {[&](const std::string&, const std::string&, std::function<void()>) { loaded = true; },
         nullptr});
    bool called = false;
    boot().read(Callback([&] { called = true; }));
    EXPECT_TRUE(called);
    EXPECT_FALSE(loaded);
}

}  // namespace
}  // namespace tulvane
