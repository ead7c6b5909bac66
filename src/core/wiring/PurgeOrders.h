#pragma once

#include "src/core/wiring/Singleton.h"

#include <span>

// What the reset purges before it rebuilds the game, in its order.
std::span<const Singleton> resetPurgeOrder();
// What the exit purges before the framework's exit, in its order.
std::span<const Singleton> exitPurgeOrder();
// What the game delegate's destruction purges before its exit.
std::span<const Singleton> destructionPurgeOrder();
