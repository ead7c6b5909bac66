#pragma once

// The drop record lives beside the battle field, which hands it to the
// scripts' drop callback.
#include "src/battle/field/CRVDropProperty.h"
