#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/datatypes/WeightedArray.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/data/StaticDataObject.h"
#include "framework/data/StaticRowMap.h"
#include "framework/data/StaticXmlEntry.h"

namespace tulvane {

class MediaBrixStaticDataObject;

// The read-only game data: loads the table of data files through the asset manager,
// takes in the rows that server replies carry (`staticDataFields`), and finds rows by
// file key and id. Rows are kept for the process and only added or replaced by id;
// every row handed out is the stored object, read-only for its callers.
//
// A full load requests every file of the table that has a path before it starts the
// asset loader once; `progress` is the share of those files that have arrived. The
// browser build outside local mode first loads the hashes and versions files, which do
// not count toward it.
class StaticDataManager : public Singleton {
    TULVANE_SINGLETON(StaticDataManager, Singleton)

public:
    using Row = std::shared_ptr<StaticDataObject>;
    using RowMap = StaticRowMap;
    using RowCondition = std::function<bool(const StaticDataObject&)>;

    static inline const std::string STRING = "strings";
    static inline const std::string ASSET = "assets";
    static inline const std::string PREMIUM = "premium";
    static inline const std::string SOUND = "sounds";
    static inline const std::string PRODUCT = "products";
    static inline const std::string REQUEST = "requests";
    static inline const std::string VERSION = "versions";
    static inline const std::string HASH = "hashes";
    static inline const std::string BRAG = "brags";
    static inline const std::string CREDIT = "credits";
    static inline const std::string MEDIABRIX = "mediaBrix";
    static inline const std::string ASSET_KEY_PREFIX = "xml_";
    static inline const std::string DEFAULT_WEIGHT = "randWeight";

    explicit StaticDataManager(Token token);
    ~StaticDataManager() override;
    static StaticDataManager& Get() { return Singleton::GetIfExists<StaticDataManager>(); }

    // A full load of the table: `callback()` once every requested file has arrived and
    // become rows (after the string table was set), `incrementalCallback(key)` after each
    // file of the table.
    virtual void loadData(Callback callback = nullptr, Callback incrementalCallback = nullptr);
    // Runs once, when the current load completes.
    void addAllLoadedCallback(Callback callback);
    // Requests one file: `url` is the full url; `onComplete(key)` after its rows were made.
    void loadXML(const std::string& xmlKey, const std::string& url,
                 StaticRowFactory dataObjectClass, std::shared_ptr<pugi::xml_document> embedClass,
                 Callback onComplete = nullptr);
    // As loadXML, counted as one more awaited file of a load of its own.
    void loadIndividualXML(const std::string& xmlKey, const std::string& url,
                           StaticRowFactory dataObjectClass,
                           std::shared_ptr<pugi::xml_document> embedClass,
                           Callback onComplete = nullptr);
    bool isLoadingComplete() const { return mNumLoading <= 0; }
    // 0 to 1: the share of the table files requested by the current load that have
    // arrived; 0 before the load has requested them.
    double progress() const;

    // Takes in the rows of one action reply's `staticDataFields`.
    void actionStaticDataObjectsLoaded(const Value& reply);

    // Null for an unknown key or id.
    Row getDataObject(const std::string& xmlKey, const std::string& objectKey) const;
    // Null when the key has no rows; iteration order is not defined.
    const RowMap* getDataObjectList(const std::string& xmlKey) const;
    std::vector<Row> getConditionalDataObject(const std::string& xmlKey,
                                              const RowCondition& condition) const;
    // Seed -1 draws from the system source, any other from the shared seeded generator
    // (a positive one reseeding it first). Null when the key has no rows.
    Row getRandomDataObject(const std::string& xmlKey, double seed = -1) const;
    Row getConditionalRandomDataObject(const std::string& xmlKey,
                                       const RowCondition& condition) const;
    // Weighted by each file row's own attribute (1 where it is not set); the weights
    // are taken once per key, on the first call.
    Row getWeightedRandomDataObject(const std::string& xmlKey,
                                    const std::string& weightParamName = DEFAULT_WEIGHT);

    // The `data` elements of a loaded file.
    std::vector<pugi::xml_node> getAsXMLList(const std::string& list) const;
    // The first `data` element of the file with that id.
    pugi::xml_node getById(const std::string& list, const std::string& id) const;
    std::vector<pugi::xml_node> getAssets() const { return getAsXMLList(ASSET); }
    std::vector<pugi::xml_node> getSounds() const { return getAsXMLList(SOUND); }
    pugi::xml_node getSoundById(const std::string& id) const { return getById(SOUND, id); }
    Row getPremium(const std::string& id) const { return getDataObject(PREMIUM, id); }
    // The first request row whose child `type` holds the text.
    pugi::xml_node getRequestData(const std::string& requestType) const;
    // The first `social` element of the brags document whose child `type` holds the text.
    pugi::xml_node getBragData(const std::string& bragType) const;
    std::vector<pugi::xml_node> getMediaBrix() const { return getAsXMLList(MEDIABRIX); }
    std::shared_ptr<MediaBrixStaticDataObject> getMediaBrixById(const std::string& id) const;
    bool hasVersionData() const { return mDocuments.count(VERSION) != 0; }
    // The versions row of a file path below the asset path; an empty node when none.
    pugi::xml_node getVersionData(const std::string& requestedAsset) const;
    // Loads every sound row whose `lazyLoad` is "true".
    void loadLazySounds() const;

    const std::vector<StaticXmlEntry>& staticXml() const { return mStaticXml; }

protected:
    // Rows of a server reply for the key are about to be taken in.
    virtual void beforeServerRows(const std::string& xmlKey) { (void)xmlKey; }
    // Forgets every row of the key (the objects stay usable for whoever holds them).
    void dropRows(const std::string& xmlKey);
    StaticXmlEntry* findEntry(const std::string& xmlKey);

    std::vector<StaticXmlEntry> mStaticXml;

private:
    void requestEntry(const StaticXmlEntry& entry, const Callback& incremental);
    void requestTable();
    void onXmlLoaded(const std::string& assetKey);
    void arrived(const std::string& xmlKey, std::shared_ptr<const pugi::xml_document> document);
    void makeRows(const std::string& xmlKey,
                  const std::shared_ptr<const pugi::xml_document>& document);
    void initRows(const std::string& xmlKey);
    void allLoaded();
    void setStringTable();
    static bool BrowserBuild();

    std::map<std::string, StaticRowFactory> mClassList;
    std::unordered_map<std::string, RowMap> mDataObjectList;
    // File rows of each key made but not yet initialised, in the order they were made.
    std::unordered_map<std::string, std::vector<Row>> mAwaitingInit;
    std::unordered_map<std::string, WeightedArray> mWeightedArrayList;
    std::map<std::string, bool> mLoadComplete;
    std::unordered_map<std::string, std::shared_ptr<const pugi::xml_document>> mDocuments;
    std::map<std::string, Callback> mFileCallbacks;
    std::vector<Callback> mAllLoadedCallbackList;
    std::int32_t mNumLoading = 0;
    std::int32_t mTotalNumLoading = 0;
    Callback mAllXmlLoadedCallback;
    Callback mIncrementalLoadCallback;
    bool mPrereqFilesLoaded = true;
    bool mIndividualModeActive = false;
};

}  // namespace tulvane
