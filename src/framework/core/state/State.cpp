/*
 * Gives State's virtual destructor its one out-of-line definition, with default behaviour.
 */
#include "framework/core/state/State.h"

namespace tulvane {

State::~State() = default;

}  // namespace tulvane
