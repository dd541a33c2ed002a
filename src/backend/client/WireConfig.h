#pragma once
// What request writers read from the configuration in use.
#include <string>

#include "src/backend/client/SdkConfig.h"
#include "src/backend/client/Text.h"

namespace velmora::wire {

// The configuration in use; throws EncodeError when the library has none.
const SdkConfig& Config();
// ASCII upper / lower case of a text (absent stays absent).
Text Upper(const Text& t);
Text Lower(const Text& t);
// "### " + name + " Serialize" / " Deserialize" to the library log.
void LogSerialize(const char* name);
void LogDeserialize(const char* name);

}  // namespace velmora::wire
