#pragma once
// The five entry points of the control's in-process server library. The
// control's class factory is registered by the first of them to run, so
// loading the library runs no code of its own.
#include <cstdint>

#include "platform/com/Guid.h"

extern "C" {
// *factory receives the zvo::com::ClassFactory of clsid; iid must be the class-factory id.
int32_t DllGetClassObject(const zvo::com::Guid* clsid, const zvo::com::Guid* iid, void** factory);
// S_Ok (0) when no object and no lock is alive, else S_False (1).
int32_t DllCanUnloadNow(void);
// Per-machine class records.
int32_t DllRegisterServer(void);
int32_t DllUnregisterServer(void);
// cmdLine "user" (any case) works on the per-user records instead.
int32_t DllInstall(int32_t install, const char16_t* cmdLine);
}
