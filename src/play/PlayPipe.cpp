/*
 * Resets the three one-shot values together, at construction and on request.
 */
#include "play/PlayPipe.h"

namespace tulvane {

PlayPipe::PlayPipe(Token token) : Singleton(token) {
    clearUnlocks();
}

void PlayPipe::clearUnlocks() {
    justFinishedStep_ = -1;
    justFinishedLocation_ = -1;
    justUnlockedLocation_ = -1;
}

}  // namespace tulvane
