/*
 * Unregisters a dying listener, so that no later touch event reaches it.
 */
#include "framework/graphics/renderer/touch/ITouchListener.h"

#include "framework/graphics/renderer/touch/TouchHelper.h"

namespace tulvane {

ITouchListener::~ITouchListener() {
    TouchHelper::Forget(this);
}

}  // namespace tulvane
