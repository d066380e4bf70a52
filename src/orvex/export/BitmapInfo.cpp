/*
 * Releases the pixels and drops the shared references to pictures and documents.
 */
#include "orvex/export/BitmapInfo.h"

namespace tulvane::orvex {

void BitmapInfo::dispose() {
    if (_bitmapData) _bitmapData->dispose();
    _bitmapData.reset();
    _name.clear();
    _imageList.clear();
    _xmlList.clear();
}

}  // namespace tulvane::orvex
