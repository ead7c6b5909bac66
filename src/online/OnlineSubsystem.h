#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// What the online services add: the proto importer's file reader, installed
// before any script state exists.
const SubsystemDescription& onlineSubsystem();
