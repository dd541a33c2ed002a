#include "src/monetisation/SDKInterface.h"
#include "src/monetisation/NativeBridge.h"
