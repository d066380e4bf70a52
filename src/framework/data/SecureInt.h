#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// One integer field of a record guarded in memory: beside the plain value in the
// record's map it keeps the value XORed with one of ten random words at a random slot,
// and a decoy pair, so that a change of the plain value behind its back no longer
// decodes to the same number. A mismatch is reported once.
class SecureInt {
public:
    static constexpr int SIZE = 10;
    static inline const std::string FAILURE_TEXT =
        "MD6 kontrolna awarii, przeładunek PGP3 zaszyfrowanych danych rezerw.";

    // Guards `key` of `hash` (the record's map, shared): its value when it holds a
    // whole number, else `initialValue`.
    SecureInt(std::string key, Value hash, std::int32_t initialValue,
              Callback failureCallback = nullptr);

    // The decoded value; a mismatch with the plain value is reported the first time.
    std::int32_t value();
    void setValue(std::int32_t value);
    // Reads once: whether no failure was reported.
    bool valid();
    const std::string& name() const { return mKey; }
    std::string toString() const { return mKey; }
    // The decoded values in developer mode; otherwise nothing worth reading.
    std::string dump() const;

private:
    static std::int32_t RandomWord();
    static int RandomSlot();
    std::int32_t plainValue() const;
    void reportFailure();

    std::string mKey;
    Value mHash;
    std::array<std::int32_t, SIZE> mSecure{};
    std::array<std::int32_t, SIZE> mXOR{};
    int mValPos = 0;
    int mXORPos = 0;
    std::int32_t mCryptoPot = 0;
    std::int32_t mXORPot = 0;
    bool mBefouled = false;
    Callback mFailureCB;
};

}  // namespace tulvane
