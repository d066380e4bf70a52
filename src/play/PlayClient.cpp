/*
 * Copies a client record and its static row into the plain values that play works with.
 */
#include "play/PlayClient.h"

#include "data/persistent/ClientDataObject.h"
#include "data/staticdata/ClientStaticDataObject.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {

PlayClient PlayClient::Of(const std::shared_ptr<ClientDataObject>& record) {
    PlayClient client;
    // A null record gives a client without categories, which PlayArbiter refuses.
    if (!record) return client;
    client.record = record;
    client.id = Lang::ToText(record->fieldKey());
    client.type = record->type();
    // Without a static row the asset names stay empty, but the remaining fields are still filled.
    if (const auto row = record->clientStatic()) {
        client.asset = row->asset();
        client.assetUrl = row->assetUrl();
    }
    client.isWalkIn = record->isWalkIn();
    client.mapPosition = record->mapPosition();
    client.playType = record->playType();
    client.playDifficulty = record->playDifficulty();
    client.categories = record->categories();
    return client;
}

}  // namespace tulvane
