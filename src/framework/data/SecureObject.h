#pragma once

#include <cstdint>
#include <string>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Guards one value tree in memory against changes made behind its owner's back: a
// masked snapshot of the tree's serialised bytes (stored reversed, each byte XORed
// with the low 8 bits of a fresh random mask), compared with the tree as it is now.
// The tree is held by reference: it is the owner's own map, not a copy.
class SecureObject : public Instance {
public:
    static inline const std::string FAILURE_TEXT =
        "SecureObject Failure: MD6 kontrolna awarii, przeładunek PGP3 zaszyfrowanych danych "
        "rezerw.";

    // Binds the map and takes the first snapshot. A failed check calls the failure
    // callback when one is given, else raises FAILURE_TEXT as an error.
    explicit SecureObject(Value dataObject, Callback failureCallback = nullptr);

    const Value& dataObj() const { return mDataObject; }
    // The map serialises to exactly the bytes of the snapshot; when not, the failure
    // has been reported.
    bool verify() const;
    // A new snapshot of the map as it is now, without checking first.
    void writeChanges();

    // The deterministic byte form that the snapshot holds.
    static void Serialise(const Value& value, std::string& out);

private:
    Value mDataObject;
    std::string mMangledByteArray;
    std::uint32_t mMask = 0;
    Callback mFailureCallback;
};

}  // namespace tulvane
