/*
 * Wires the game together at start-up and hands over to the boot sequence once the GPU stage is
 * ready. initSingletons creates the managers and installs the functions through which lower layers
 * reach game state, so those layers ask through a callback instead of naming the play or UI
 * classes. It doesn't start the boot itself: it leaves initDisplay as a ready callback with the
 * GPU manager, and that call attaches the UI to its layer and begins the boot sequence. From then
 * on the device signals stop and restart the GPU manager and have the cache manifest written.
 */
#include "Main.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "boot/GameBootController.h"
#include "comm/GameActionManager.h"
#include "controller/PlaySessionScreens.h"
#include "data/GameSessionData.h"
#include "data/manager/GameDataManager.h"
#include "data/manager/GameStaticDataManager.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/QuoteStaticDataObject.h"
#include "framework/analytics/AnalyticsTracker.h"
#include "framework/analytics/Swrve.h"
#include "framework/comm/AssetManager.h"
#include "framework/comm/MobileCache.h"
#include "framework/core/GameLoop.h"
#include "framework/core/device/DeviceManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/data/BaseUserDataObject.h"
#include "framework/graphics/FullScreen.h"
#include "framework/graphics/QualityManager.h"
#include "framework/graphics/renderer/pexa/AssetGraphicsSource.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/profile/Profile.h"
#include "framework/purchase/PurchaseManagerMobile.h"
#include "framework/widget/promotion/MediaBrix.h"
#include "orvex/ClipImporter.h"
#include "orvex/vell/FilterEffect.h"
#include "orvex/vell/FilterParser.h"
#include "platform/runtime/Runtime.h"
#include "play/PlayArbiter.h"
#include "play/PlayPipe.h"
#include "play/StaticPlayCatalogue.h"
#include "play/UserPlayPlayer.h"
#include "play/load/StfPlayAssetLoader.h"
#include "play/ui/ProposalPlayViews.h"
#include "play/ui/SpeedPlayViews.h"
#include "resource/GameResourceManager.h"
#include "ui/GameUiManager.h"
#include "ui/boot/SplashScreen.h"
#include "ui/nuf/TutorialRewardPointsPopup.h"

namespace tulvane {

// Returns the key text with its trailing line ends removed, so a file holding "abc\r\n" gives
// "abc". Spaces and line breaks inside the text stay part of the key.
std::string Main::ReadSigningKey(const std::string& bundleDir) {
    const char* fromEnvironment = std::getenv("TULVANE_SIGNING_KEY_FILE");
    // The environment variable holds a path, not the key itself. Set but empty counts as unset,
    // and the path then falls back to the bundle: "/app" gives "/app/config/signing-key.txt".
    const std::filesystem::path file =
        fromEnvironment && *fromEnvironment
            ? std::filesystem::path(fromEnvironment)
            : std::filesystem::path(bundleDir) / "config" / "signing-key.txt";
    // Binary mode keeps the bytes as stored. A file that can't be opened raises no exception here;
    // the read below just yields an empty string.
    std::ifstream in(file, std::ios::binary);
    std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    // A missing file, an empty one and one with nothing but line ends all arrive here. Start-up
    // goes on with an empty key, and the trace names the path that was tried.
    if (key.empty()) {
        platform::Runtime::diagnostics().trace("No signing key in " + file.string() +
                                               ": server calls will not be accepted");
    }
    return key;
}

void Main::initFullScreen() {
    FullScreen::Get().init(mStage);
}

// The functions installed here look up their state when they are called, not now, so they follow
// the current visit and player without being installed again.
void Main::connectPlay() {
    // The quote rows speak for the client of the running visit.
    QuoteStaticDataObject::SetSpeakerSource([]() -> std::optional<QuoteStaticDataObject::Speaker> {
        const auto& client = PlayPipe::Get().client();
        if (!client) return std::nullopt;
        return QuoteStaticDataObject::Speaker{client->type, client->isWalkIn, client->mapPosition};
    });
    // A level-up and a finished story step set the one-shot values of the hand-over.
    UserDataObject::SetPlayHandOver(
        {[](std::int32_t order) { PlayPipe::Get().setJustUnlockedLocation(order); },
         [](std::int32_t position) { PlayPipe::Get().setJustFinishedStep(position); },
         [](std::int32_t order) { PlayPipe::Get().setJustFinishedLocation(order); }});
    // Whether a location is locked rests on the player's level, whether it was just
    // unlocked on the hand-over record.
    LocationStaticDataObject::SetPlayerLevelSource([] {
        const auto me = UserDataObject::Me();
        // Level 0 stands for "no user record yet", so a question asked before the user data
        // arrives still gets an answer.
        return me ? me->level() : 0;
    });
    LocationStaticDataObject::SetJustUnlockedSource(
        [] { return PlayPipe::Get().justUnlockedLocation(); });
    // Function-local statics, because the services record carries only their addresses: they must
    // outlive this call, and they last until the program ends.
    static StaticPlayCatalogue catalogue;
    static StfPlayAssetLoader loader;
    static UserPlayPlayer player;
    static PlaySessionScreens screens;
    static ProposalPlayViews proposalViews;
    static SpeedPlayViews speedViews;
    PlayArbiter::Services services;
    services.session = &screens;
    services.proposal = &proposalViews;
    services.speed = &speedViews;
    services.catalogue = &catalogue;
    services.loader = &loader;
    services.player = &player;
    PlayArbiter::Get().setup(services);
}

// The order matters: a manager is created before the lines that configure it or pass its address
// on, so move a line only together with what it depends on.
void Main::initSingletons() {
    BaseMain::initSingletons();
    QualityManager::Get().init(mStage);
    QualityManager::Get().setQuality(QualityManager::QUALITY_BEST);
    Singleton::Init<GpuManager>();
    connectLifeCycle();
    Singleton::Init<GameActionManager>();
    Singleton::Init<StfManager>();
    // Filter kinds are registered before the first package is read.
    StfManager::Get().setBeforeFirstLoad(orvex::FilterParser::Init);
    // System-font text fields draw the effects of their filters.
    orvex::ClipImporter::setTextFilterReader(orvex::FilterEffect::Read);
    Singleton::Init<AssetManager>();
    AssetGraphicsSource::Install();
    Singleton::Init<GameSessionData>();
    Singleton::Init<GameDataManager>();
    GameDataManager::Get().registerGameClasses();
    AnalyticsTracker::FriendCount = [] { return GameDataManager::Get().getFriendCount(); };
    Singleton::Init<GameStaticDataManager>();
    // The rows and records that a reply entry carries are in place before the entry's
    // callback runs.
    StaticDataManager& staticData = GameStaticDataManager::Get();
    // Both receivers are bound to the address of a manager, so the two data managers must exist
    // before this point and stay alive as long as replies can come in.
    GameActionManager::Get().setStaticDataReceiver(
        Callback::Member(&staticData, &StaticDataManager::actionStaticDataObjectsLoaded));
    DataManager& store = GameDataManager::Get();
    GameActionManager::Get().setDataObjectsReceiver(
        Callback::Member(&store, &DataManager::actionDataObjectsLoaded));
    connectPlay();
    store.setAdUrlsLoadedHook(Callback([] { MediaBrix::Get().loadAds(); }));
    // The first function applies a quality, the second registers a callback for later changes. Its
    // parameter "store" is that callback, not the data manager of the same name above.
    BaseUserDataObject::Quality = {
        [](const std::string& quality) { QualityManager::Get().setQuality(quality); },
        [](const Callback& store) { QualityManager::Get().addChangeCallback(store); }};
    UserDataObject::SetRewardPointsTip([] { return TutorialRewardPointsPopup::CheckShow(); });
    Singleton::Init<GameUiManager>();
    Singleton::Init<GameResourceManager>();
    Singleton::Init<GameBootController>();
    Singleton::Init<PurchaseManagerMobile>();
    TextureManager::WarnOnGiantTexture(false);
    GameBootController::Get().init(mLoaderInfo, "../../../config");
    // The first function requests the file and the second reads it back under the same key.
    // "arrived" is captured by copy, since the load may finish after this call has returned.
    BootController::SetParameterFileLoader(
        {[](const std::string& key, const std::string& url, std::function<void()> arrived) {
             auto& assets = AssetManager::Get();
             assets.loadAsset(key, url, Callback([arrived] { arrived(); }), -1, false);
             assets.start();
         },
         [](const std::string& key) { return AssetManager::Get().getXMLAssetAsObject(key); }});
    // Set before the boot sequence, which starts only from initDisplay.
    CommUtil::SetHMACKey(ReadSigningKey(platform::Runtime::application().bundleDirectory()));
    GameUiManager::Get().init();
    GameLoop::Get().setObserver(&Profile::Get());
    GameLoop::Get().setupAutoUpdate(platform::Runtime::loop().frame);
    SplashScreen::Get().show();
    // Registered last, since initDisplay uses the UI manager and the boot controller, which must
    // be initialised by then.
    GpuManager::Get().addReadyCallback(Callback::Member(this, &Main::initDisplay));
}

// Called before several managers exist, which works because each handler looks up its singletons
// only when its signal fires.
void Main::connectLifeCycle() {
    auto& device = DeviceManager::Get();
    device.activated.connect([] {
        GpuManager::Get().start();
        Swrve::Get().trackSessionStart();
    });
    device.deactivated.connect([] {
        GpuManager::Get().stop();
        Swrve::Get().trackSessionEnd();
        WriteCacheManifest();
    });
    // Suspending only stops the GPU manager; the session end and the manifest belong to
    // deactivation.
    device.suspended.connect([] { GpuManager::Get().stop(); });
    device.exiting.connect([] {
        GpuManager::Get().stop();
        WriteCacheManifest();
        // The exit signal can come before the data store has been created, hence the check.
        if (Singleton::Exists<DataManager>()) DataManager::Get().saveBeforeExit();
    });
}

void Main::WriteCacheManifest() {
    // Copies written since the last timed rewrite would be forgotten if the program
    // ended or were killed in the background now.
    if (!Singleton::Exists<AssetManager>()) return;
    // The cast gives null when there is no local cache or it is of another kind, and nothing is
    // written then.
    if (const auto cache = std::dynamic_pointer_cast<MobileCache>(AssetManager::Get().localCache()))
        cache->writeManifestNow();
}

// The UI gets its layer before the boot sequence starts, so that screens shown during the boot
// have somewhere to go.
void Main::initDisplay() {
    platform::Runtime::diagnostics().trace("GPU stage ready: boot starts");
    GameUiManager::Get().setup(GpuManager::Get().getLayer(GpuManager::LAYER_GAME_HUD));
    GpuManager::Get().getGpuLayer()->setClearColor(0xFFFFFF);
    GameBootController::Get().startBootSequence();
}

}  // namespace tulvane
