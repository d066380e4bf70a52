/*
 * Returns the row classes' process-wide state to its starting point through their own resets and
 * sets the two location sources to null, so that what one test left there does not reach the next.
 */
#include "data/staticdata/StaticRowCaches.h"

#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/QuoteStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"

namespace tulvane {

void StaticRowCaches::ResetForTests() {
    TagStaticDataObject::ResetForTests();
    ItemStaticDataObject::ClearCache();
    QuoteStaticDataObject::ResetForTests();
    StoryStaticDataObject::ResetForTests();
    LocationStaticDataObject::SetPlayerLevelSource(nullptr);
    LocationStaticDataObject::SetJustUnlockedSource(nullptr);
}

}  // namespace tulvane
