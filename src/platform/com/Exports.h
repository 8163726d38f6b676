#pragma once
// What the five entry points of an in-process server library do, over the
// process's ServerModule. The library that holds the classes defines the C
// entry points themselves and calls these once its factories are registered.
// Interface thread only; results are HResult codes, nothing throws.
#include <cstdint>

#include "platform/com/Guid.h"

namespace zvo::com {

// *factory receives the ClassFactory of clsid; iid must be the class-factory id.
int32_t getClassObject(const Guid* clsid, const Guid* iid, void** factory);
// S_Ok (0) when no object and no lock is alive, else S_False (1).
int32_t canUnloadNow();
// Per-machine class records.
int32_t registerServer();
int32_t unregisterServer();
// cmdLine "user" (any case) works on the per-user records instead.
int32_t installServer(int32_t install, const char16_t* cmdLine);

}  // namespace zvo::com
