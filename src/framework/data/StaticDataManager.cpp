/*
 * Loads a table of XML documents through the asset manager, turns the rows of those with a factory
 * into objects stored by file key and id, and answers lookups on both the documents and the
 * objects. Each request goes through loadXML, and its arrival comes back through onXmlLoaded to
 * arrived, which makes and initialises the rows, runs the file's callback and checks the count of
 * awaited files. When that count reaches zero, arrived either requests the table, if only the
 * hashes and versions were awaited, or runs the completion callbacks. Rows in server replies skip
 * the loading steps but go into the same row maps.
 */
#include "framework/data/StaticDataManager.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "framework/comm/AssetContent.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/string/StringManager.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/MediaBrixStaticDataObject.h"
#include "framework/data/PremiumStaticDataObject.h"
#include "framework/sound/SoundManager.h"

namespace tulvane {

namespace {

// The element's name is "data".
bool IsDataElement(const char* name) {
    // The comparison stops at the first difference, so a shorter name is not read past its end:
    // "dat" fails at index 3 on its own zero, and "database" fails at index 4.
    return name[0] == 'd' && name[1] == 'a' && name[2] == 't' && name[3] == 'a' && name[4] == '\0';
}

// The rows' elements of a file, in one walk.
std::vector<pugi::xml_node> DataElements(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> rows;
    // A document without a root gives a null node here, whose first child is null too, so the
    // result is simply empty. The nodes collected are handles into the document and hold good only
    // while it lives.
    for (pugi::xml_node child = document.document_element().first_child(); child;
         child = child.next_sibling()) {
        if (IsDataElement(child.name())) rows.push_back(child);
    }
    return rows;
}

}  // namespace

StaticDataManager::StaticDataManager(Token token) : Singleton(token) {
    // Requests go out in this order. Only an entry with a factory becomes row objects; the others
    // are kept as documents and read through getAsXMLList.
    mStaticXml = {
        {STRING, "xml/strings.xml", nullptr, nullptr},
        {ASSET, "xml/assets.xml", nullptr, nullptr},
        {PREMIUM, "xml/premium.xml", StaticDataObject::Factory<PremiumStaticDataObject>(), nullptr},
        {SOUND, "xml/sounds.xml", nullptr, nullptr},
    };
}

StaticDataManager::~StaticDataManager() = default;

bool StaticDataManager::BrowserBuild() {
    return !Config::IsLocal && !Config::IsMobile;
}

void StaticDataManager::loadData(Callback callback, Callback incrementalCallback) {
    if (mIndividualModeActive) {
        Debug::Warning("Attempting to do a full static data load during an individual file load");
        // Were the flag left set, arrived would take the end of the hashes and versions for the
        // end of the whole load, and the table would not be requested.
        mIndividualModeActive = false;
    }
    mAllXmlLoadedCallback = std::move(callback);
    mIncrementalLoadCallback = std::move(incrementalCallback);
    mNumLoading = 0;
    mTotalNumLoading = 0;
    if (!BrowserBuild()) {
        mPrereqFilesLoaded = true;
        requestTable();
        return;
    }
    // The asset loader needs the versions for the table's urls and the signatures to
    // check its files against before any of them is requested.
    mPrereqFilesLoaded = false;
    // Both files are counted before either is requested, so the first arrival leaves 1 and only
    // the second, at 0, moves on to the table. The total stays 0 meanwhile, which keeps progress
    // at 0.
    mNumLoading = 2;
    auto& session = SessionData::Get();
    loadXML(HASH, session.addAssetPath("xml/hashes.xml"), nullptr, nullptr);
    loadXML(VERSION, session.addAssetPath("xml/versions.xml"), nullptr, nullptr);
    AssetManager::Get().start();
}

void StaticDataManager::requestTable() {
    // Placed ahead of the caller's callback so that the strings are set when it runs. Callbacks
    // added earlier through addAllLoadedCallback come before both.
    mAllLoadedCallbackList.push_back(Callback::Member(this, &StaticDataManager::setStringTable));
    if (mAllXmlLoadedCallback) mAllLoadedCallbackList.push_back(mAllXmlLoadedCallback);
    std::int32_t withFile = 0;
    // This has to leave out the same entries as requestEntry does: one counted but not requested
    // would keep the count above zero for good. The four entries set in the constructor give 4.
    for (const StaticXmlEntry& entry : mStaticXml) withFile += entry.url.empty() ? 0 : 1;
    mNumLoading = withFile;
    mTotalNumLoading = withFile;
    // A copy: a file built into the program arrives while the table is walked.
    const std::vector<StaticXmlEntry> table = mStaticXml;
    for (const StaticXmlEntry& entry : table) requestEntry(entry, mIncrementalLoadCallback);
    AssetManager::Get().start();
}

void StaticDataManager::requestEntry(const StaticXmlEntry& entry, const Callback& incremental) {
    if (entry.url.empty()) return;
    auto& session = SessionData::Get();
    // Only files that become row objects are registered here, and not those built in or loaded in
    // developer mode. The path is registered as the table has it, before the asset path is added,
    // and ahead of the request.
    if (entry.objClass && !entry.embedClass && !session.devMode())
        AssetManager::Get().addRequiredAssetHash(entry.url);
    loadXML(entry.key, session.addAssetPath(entry.url), entry.objClass, entry.embedClass,
            incremental);
}

void StaticDataManager::addAllLoadedCallback(Callback callback) {
    mAllLoadedCallbackList.push_back(std::move(callback));
}

void StaticDataManager::loadIndividualXML(const std::string& xmlKey, const std::string& url,
                                          StaticRowFactory dataObjectClass,
                                          std::shared_ptr<pugi::xml_document> embedClass,
                                          Callback onComplete) {
    // Added to the count rather than set, so that several single loads can overlap and the last to
    // arrive ends them all. The mode flag makes arrived finish at zero whatever the state of the
    // hashes and versions.
    ++mNumLoading;
    mIndividualModeActive = true;
    loadXML(xmlKey, url, std::move(dataObjectClass), std::move(embedClass), std::move(onComplete));
}

void StaticDataManager::loadXML(const std::string& xmlKey, const std::string& url,
                                StaticRowFactory dataObjectClass,
                                std::shared_ptr<pugi::xml_document> embedClass,
                                Callback onComplete) {
    if (dataObjectClass) {
        mClassList[xmlKey] = std::move(dataObjectClass);
    } else {
        // The presence of a factory is what tells arrived to make rows, so one left from an
        // earlier load of the key has to go.
        mClassList.erase(xmlKey);
    }
    mLoadComplete[xmlKey] = false;
    mFileCallbacks[xmlKey] = std::move(onComplete);
    const std::string assetKey = ASSET_KEY_PREFIX + xmlKey;
    auto& assets = AssetManager::Get();
    // A built-in document arrives inside this call: its rows are made and its callbacks may run
    // before loadXML returns. The factory, the callback and the awaited count must therefore be in
    // place by now.
    if (embedClass) {
        assets.loadEmbeddedAsset(assetKey, AssetContent::Xml(embedClass));
        onXmlLoaded(assetKey);
        return;
    }
    assets.loadAsset(assetKey, url, Callback::Member(this, &StaticDataManager::onXmlLoaded));
}

double StaticDataManager::progress() const {
    if (mTotalNumLoading <= 0) return 0;
    // Of 4 files with 1 still awaited, this gives 0.75; the cast keeps the division from being
    // done in whole numbers.
    return static_cast<double>(mTotalNumLoading - mNumLoading) / mTotalNumLoading;
}

void StaticDataManager::onXmlLoaded(const std::string& assetKey) {
    // Undoes the prefixing in loadXML: "xml_strings" gives "strings" again.
    const std::string xmlKey = assetKey.substr(ASSET_KEY_PREFIX.size());
    const AssetContent content = AssetManager::Get().getAsset(assetKey);
    std::shared_ptr<const pugi::xml_document> document = content.xml();
    if (!document) {
        Debug::Error("StaticDataManager: " + assetKey + " did not arrive as an XML document");
        // An empty document takes its place, so that, where the report above returns, the file
        // still counts as arrived and its callback still runs; it yields no rows.
        document = std::make_shared<pugi::xml_document>();
    }
    arrived(xmlKey, std::move(document));
}

void StaticDataManager::arrived(const std::string& xmlKey,
                                std::shared_ptr<const pugi::xml_document> document) {
    // Counted first, so the file's own callback already sees it as arrived: for the last awaited
    // file, isLoadingComplete is true there.
    --mNumLoading;
    mLoadComplete[xmlKey] = true;
    mDocuments[xmlKey] = document;
    if (mClassList.count(xmlKey)) makeRows(xmlKey, document);
    // The hashes reach the asset manager before the count is tested below, hence before
    // requestTable can ask for any file to be checked against them.
    if (xmlKey == HASH) {
        const Value hashes = Value::NewBag();
        for (pugi::xml_node row : DataElements(*document))
            hashes.set(row.attribute("file").value(), Value(row.attribute("hash").value()));
        AssetManager::Get().setAssetHashObject(hashes);
    }
    // Runs before the file's callback, so that the callback finds rows that have been initialised.
    initRows(xmlKey);
    if (auto own = mFileCallbacks.find(xmlKey); own != mFileCallbacks.end() && own->second) {
        // A copy, since the callback may load the same key again, which overwrites the stored one
        // while it runs.
        const Callback callback = own->second;
        FunctionUtil::CallWithOptionalArgs(callback, xmlKey);
    }
    // Read after the callback, which may itself have asked for more files; the load then ends with
    // those.
    if (mNumLoading > 0) return;
    if (mPrereqFilesLoaded || mIndividualModeActive) {
        // Cleared before the callbacks run, so that one of them can start a full load without
        // meeting the flag.
        mIndividualModeActive = false;
        allLoaded();
        return;
    }
    // Set before the table is requested: built-in files can bring the count to zero inside
    // requestTable, and a flag still false would send the table out a second time.
    mPrereqFilesLoaded = true;
    requestTable();
}

void StaticDataManager::makeRows(const std::string& xmlKey,
                                 const std::shared_ptr<const pugi::xml_document>& document) {
    // A copy of its own: the file's rows share room only with each other.
    const StaticRowFactory make = mClassList[xmlKey];
    RowMap& rows = mDataObjectList[xmlKey];
    std::vector<Row>& waiting = mAwaitingInit[xmlKey];
    // All of them first, so that the map is sized for them before the first is stored.
    const std::vector<pugi::xml_node> elements = DataElements(*document);
    // An upper bound: rows that replace others of the same id need no new place.
    rows.reserve(rows.size() + elements.size());
    // Each row is stored one row later, once the map's place for it has been fetched
    // while the next row was made.
    Row made;
    std::uint32_t madeHash = 0;
    for (const pugi::xml_node element : elements) {
        Row row = make();
        // A row that inherits or has child elements waits until every row of the file is
        // in place; the others are ready as they are made.
        if (!row->setXMLDataAndInit(document, element, xmlKey)) waiting.push_back(row);
        // Taken after the row has read its element, since the id comes from there.
        const std::uint32_t hash = RowMap::HashOf(row->id());
        rows.prefetch(hash);
        // Empty on the first pass. With rows A and B, A is stored once B is made, and B after the
        // loop; storing thus keeps document order, which lets the later of two rows with one id
        // win.
        if (made) rows.put(std::move(made), madeHash);
        made = std::move(row);
        madeHash = hash;
    }
    if (made) rows.put(std::move(made), madeHash);
}

void StaticDataManager::initRows(const std::string& xmlKey) {
    const auto found = mAwaitingInit.find(xmlKey);
    if (found == mAwaitingInit.end() || found->second.empty()) return;
    std::vector<Row> waiting;
    // Taken out of the map so that a row queued during the walk does not change the vector being
    // walked, and no row is initialised twice.
    waiting.swap(found->second);
    std::size_t next = 0;
    // In developer mode a reported error throws: the row that threw and those after it
    // still wait.
    struct KeepRest {
        std::vector<Row>& rows;
        std::size_t& next;
        std::vector<Row>& into;
        ~KeepRest() {
            // The index moves on only after a row is done, so when the second of three throws it
            // is 1, and the last two go back in front in their old order. After a full walk
            // nothing is put back.
            if (next < rows.size()) into.insert(into.begin(), rows.begin() + next, rows.end());
        }
    } keepRest{waiting, next, found->second};
    const RowMap& rows = mDataObjectList[xmlKey];
    for (; next < waiting.size(); ++next) {
        StaticDataObject* row = waiting[next].get();
        // One replaced by a later row of the same id is no row of the key any more.
        const auto held = rows.find(row->id());
        // Compared by object, not by id alone: of two waiting rows with one id, only the stored
        // one is initialised.
        if (held != rows.end() && held->second.get() == row) row->init();
    }
}

void StaticDataManager::allLoaded() {
    std::vector<Callback> callbacks;
    // Emptied before the calls, so each callback runs once and may add others, or start a new
    // load, without disturbing this walk.
    callbacks.swap(mAllLoadedCallbackList);
    for (const Callback& callback : callbacks) FunctionUtil::CallWithOptionalArgs(callback);
}

void StaticDataManager::setStringTable() {
    const auto strings = mDocuments.find(STRING);
    if (strings != mDocuments.end()) StringManager::setStrings(strings->second);
}

void StaticDataManager::actionStaticDataObjectsLoaded(const Value& reply) {
    const Value fields = reply["staticDataFields"];
    if (!fields.isBag()) return;
    for (const auto& [xmlKey, collection] : *fields.asBag()) {
        const StaticXmlEntry* entry = findEntry(xmlKey);
        if (!entry || !entry->objClass) {
            Debug::Error(
                "StaticDataManager.actionStaticDataObjectsLoaded - Static class not "
                "registered (" +
                xmlKey + "), add this class to mStaticXml!");
            continue;
        }
        const StaticRowFactory make = entry->objClass;
        mClassList[xmlKey] = make;
        // Called before the row map is looked up, because an override may call dropRows, which
        // would leave a reference taken earlier dangling.
        beforeServerRows(xmlKey);
        RowMap& rows = mDataObjectList[xmlKey];
        auto take = [&](const Value& object) {
            Row row = make();
            // The row must be filled before it is stored, as it is stored under its own id; the
            // member names of a bag are ignored for that reason.
            row->setObjectData(object, xmlKey);
            rows.put(std::move(row));
        };
        if (collection.isBag()) {
            for (const auto& [ignored, object] : *collection.asBag()) take(object);
        } else if (collection.isList()) {
            for (const Value& object : *collection.asList()) take(object);
        }
        // The rows just taken in are not put on the waiting list here; this picks up file rows
        // that an earlier error left waiting.
        initRows(xmlKey);
    }
}

StaticXmlEntry* StaticDataManager::findEntry(const std::string& xmlKey) {
    // The pointer returned leads into the table's vector and is void once the table grows.
    for (StaticXmlEntry& entry : mStaticXml)
        if (entry.key == xmlKey) return &entry;
    return nullptr;
}

void StaticDataManager::dropRows(const std::string& xmlKey) {
    // A pointer got from getDataObjectList for this key dangles after this, while rows held by
    // shared pointer live on.
    mDataObjectList.erase(xmlKey);
    mAwaitingInit.erase(xmlKey);
}

StaticDataManager::Row StaticDataManager::getDataObject(const std::string& xmlKey,
                                                        const std::string& objectKey) const {
    const auto rows = mDataObjectList.find(xmlKey);
    if (rows == mDataObjectList.end()) return nullptr;
    const auto row = rows->second.find(objectKey);
    return row == rows->second.end() ? nullptr : row->second;
}

const StaticDataManager::RowMap* StaticDataManager::getDataObjectList(
    const std::string& xmlKey) const {
    const auto rows = mDataObjectList.find(xmlKey);
    return rows == mDataObjectList.end() ? nullptr : &rows->second;
}

std::vector<StaticDataManager::Row> StaticDataManager::getConditionalDataObject(
    const std::string& xmlKey, const RowCondition& condition) const {
    std::vector<Row> matching;
    if (const RowMap* rows = getDataObjectList(xmlKey)) {
        for (const auto& [id, row] : *rows)
            if (condition(*row)) matching.push_back(row);
    }
    return matching;
}

StaticDataManager::Row StaticDataManager::getRandomDataObject(const std::string& xmlKey,
                                                              double seed) const {
    const RowMap* rows = getDataObjectList(xmlKey);
    // A file without data elements leaves a map with no rows, so both cases are tested; on a size
    // of 0 the subtraction below would wrap around.
    if (!rows || rows->empty()) return nullptr;
    const auto index = static_cast<std::size_t>(std::floor(GameMath::Rand(seed) * rows->size()));
    auto it = rows->begin();
    // With 5 rows a draw of 0.7 gives index 3. The limit matters for a draw of exactly 1, which
    // would give 5, one past the last row.
    std::advance(it, std::min(index, rows->size() - 1));
    return it->second;
}

StaticDataManager::Row StaticDataManager::getConditionalRandomDataObject(
    const std::string& xmlKey, const RowCondition& condition) const {
    const std::vector<Row> matching = getConditionalDataObject(xmlKey, condition);
    if (matching.empty()) return nullptr;
    const auto index = static_cast<std::size_t>(std::floor(GameMath::Rand() * matching.size()));
    return matching[std::min(index, matching.size() - 1)];
}

StaticDataManager::Row StaticDataManager::getWeightedRandomDataObject(
    const std::string& xmlKey, const std::string& weightParamName) {
    // Stored by file key alone, so the attribute name and the rows of the first call settle the
    // weights for later calls as well.
    auto built = mWeightedArrayList.find(xmlKey);
    if (built == mWeightedArrayList.end()) {
        WeightedArray weighted;
        if (const RowMap* rows = getDataObjectList(xmlKey)) {
            for (const auto& [id, row] : *rows) {
                double weight = 1;
                if (row->isSet(weightParamName)) {
                    const double read = Lang::ToNumber(
                        Value(row->xmlData().attribute(weightParamName.c_str()).value()));
                    // A value read as 2.9 weighs 2, and one that reads as no number weighs 0,
                    // whereas a row without the attribute keeps 1.
                    weight = std::isnan(read) ? 0 : std::trunc(read);
                }
                weighted.push(Value(std::static_pointer_cast<Instance>(row)), weight);
            }
        }
        built = mWeightedArrayList.emplace(xmlKey, std::move(weighted)).first;
    }
    const Value picked = built->second.getWeightedRand();
    return std::dynamic_pointer_cast<StaticDataObject>(picked.asInstance());
}

std::vector<pugi::xml_node> StaticDataManager::getAsXMLList(const std::string& list) const {
    const auto document = mDocuments.find(list);
    if (document == mDocuments.end()) return {};
    // The nodes stay usable while the document lives; the manager holds it until the same key
    // arrives again.
    return DataElements(*document->second);
}

pugi::xml_node StaticDataManager::getById(const std::string& list, const std::string& id) const {
    for (pugi::xml_node row : getAsXMLList(list))
        if (id == row.attribute("id").value()) return row;
    return pugi::xml_node();
}

pugi::xml_node StaticDataManager::getRequestData(const std::string& requestType) const {
    for (pugi::xml_node row : getAsXMLList(REQUEST))
        if (requestType == row.child("type").text().get()) return row;
    return pugi::xml_node();
}

pugi::xml_node StaticDataManager::getBragData(const std::string& bragType) const {
    const auto document = mDocuments.find(BRAG);
    if (document == mDocuments.end()) return pugi::xml_node();
    // These elements are named "social", so getAsXMLList, which keeps only "data" elements, would
    // miss them.
    for (pugi::xml_node social : document->second->document_element().children("social"))
        if (bragType == social.child("type").text().get()) return social;
    return pugi::xml_node();
}

std::shared_ptr<MediaBrixStaticDataObject> StaticDataManager::getMediaBrixById(
    const std::string& id) const {
    // Null both for an unknown id and for a row of another class.
    return std::dynamic_pointer_cast<MediaBrixStaticDataObject>(getDataObject(MEDIABRIX, id));
}

pugi::xml_node StaticDataManager::getVersionData(const std::string& requestedAsset) const {
    for (pugi::xml_node row : getAsXMLList(VERSION))
        if (requestedAsset == row.attribute("asset").value()) return row;
    return pugi::xml_node();
}

void StaticDataManager::loadLazySounds() const {
    for (pugi::xml_node row : getSounds())
        if (std::strcmp(row.attribute("lazyLoad").value(), "true") == 0)
            SoundManager::Get().loadSoundFromXML(row);
}

}  // namespace tulvane
