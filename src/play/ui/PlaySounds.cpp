/*
 * Plays the click sound by its id through the shared SoundManager.
 */
#include "play/ui/PlaySounds.h"

#include "framework/sound/SoundManager.h"

namespace tulvane {

void PlaySounds::Click() {
    SoundManager::Get().playSoundById(CLICK);
}

}  // namespace tulvane
