#pragma once
// Checked reads of the progress the economy keeps in the preference store. The store's key rules
// already turn a value no play can produce (another type, negative, past kMaxStoredCount, not
// finite) into the default with a warning naming the key; what is left here are the bounds only
// the scene knows.
#include <string>

#include "framework/dp_manager.h"

namespace rowfire {

// An int in [0, max], default 0; a larger one is reported with its key and read as 0.
int ReadStoredCount(const std::string& key, int max = kMaxStoredCount);

}  // namespace rowfire
