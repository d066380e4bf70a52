/*
 * Holds one integer in three forms: masked with a word from a table, masked with a separate single
 * word, and plain in the bag under its key. `setValue` writes all three together, and `value`
 * decodes the masked two and compares them with the plain one, so a bag entry changed by other
 * means is noticed at the next read. The first mismatch is reported, and the object stays marked
 * from then on.
 */
#include "framework/data/SecureInt.h"

#include <cmath>

#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/DataManager.h"

namespace tulvane {

SecureInt::SecureInt(std::string key, Value hash, std::int32_t initialValue,
                     Callback failureCallback)
    : mKey(std::move(key)), mHash(std::move(hash)), mFailureCB(std::move(failureCallback)) {
    for (int i = 0; i < SIZE; ++i) {
        mSecure[i] = RandomWord();
        mXOR[i] = RandomWord();
    }
    mXORPot = RandomWord();
    std::int32_t start = initialValue;
    // A number already in the bag wins over initialValue if it is whole and fits 32 bits; 2.5 or
    // NaN is replaced by initialValue.
    if (mHash.has(mKey)) {
        const double stored = Lang::ToNumber(mHash[mKey]);
        if (std::isfinite(stored) && stored == std::trunc(stored) && stored >= INT32_MIN &&
            stored <= INT32_MAX)
            start = static_cast<std::int32_t>(stored);
    }
    setValue(start);
}

std::int32_t SecureInt::RandomWord() {
    // Goes through unsigned to cover the negative half too: 0.75 gives 3221225472, which becomes
    // -1073741824.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(GameMath::Rand() * 4294967296.0));
}

int SecureInt::RandomSlot() {
    const int slot = static_cast<int>(GameMath::Rand() * SIZE);
    // A draw of exactly 1 would give SIZE, one past the last slot.
    return slot < SIZE ? slot : SIZE - 1;
}

std::int32_t SecureInt::plainValue() const {
    return Lang::ToInt32(Lang::ToNumber(mHash[mKey]));
}

void SecureInt::setValue(std::int32_t value) {
    // The mask is renewed before the value is encoded; renewing it afterwards could spoil the
    // decoding. With mask 12, the value 10 is kept as 6, and 6 ^ 12 gives 10 again.
    mXOR[RandomSlot()] = RandomWord();
    mValPos = RandomSlot();
    mXORPos = RandomSlot();
    mSecure[mValPos] = mXOR[mXORPos] ^ value;
    mCryptoPot = mXORPot ^ value;
    mHash.set(mKey, value);
}

std::int32_t SecureInt::value() {
    const std::int32_t secure = mSecure[mValPos] ^ mXOR[mXORPos];
    const std::int32_t decoy = mCryptoPot ^ mXORPot;
    const std::int32_t plain = plainValue();
    if ((secure != plain || decoy != plain) && !mBefouled) reportFailure();
    // The masked number is returned even when the plain one disagrees.
    return secure;
}

void SecureInt::reportFailure() {
    // Set before the callback runs, so a callback that reads the value does not report again.
    mBefouled = true;
    if (Singleton::Exists<DataManager>()) {
        DataManager::Get().trackKontagentEvent(Lang::ToText(SessionData::Get().myUserId()), 1,
                                               Value("communicationError"));
    }
    if (mFailureCB) {
        FunctionUtil::NullSafeFunctionCall(mFailureCB);
    } else {
        Debug::Error(FAILURE_TEXT);
    }
}

bool SecureInt::valid() {
    // Called for its comparison, which may itself report a failure.
    value();
    return !mBefouled;
}

std::string SecureInt::dump() const {
    const std::string plain = std::to_string(plainValue());
    if (SessionData::Get().devMode()) {
        return "Secure: " + std::to_string(mSecure[mValPos] ^ mXOR[mXORPos]) +
               "\nCryptopot: " + std::to_string(mCryptoPot ^ mXORPot) + "\nValue: " + plain;
    }
    // Outside developer mode the first number is a fresh random word, unrelated to the one held.
    return "Secure: " + std::to_string(RandomWord()) + "!= Value: " + plain;
}

}  // namespace tulvane
