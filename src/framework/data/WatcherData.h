#pragma once

#include "framework/core/datatypes/BitField.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// A change watcher of a container: the function to call with the container and the
// change types it listens to.
class WatcherData {
public:
    WatcherData(Callback callback, BitField bitField)
        : mCallback(std::move(callback)), mBitField(bitField) {}

    const Callback& callback() const { return mCallback; }
    const BitField& bitField() const { return mBitField; }
    // The same change types and the same function.
    bool equals(const WatcherData& watcherData) const;

private:
    Callback mCallback;
    BitField mBitField;
};

}  // namespace tulvane
