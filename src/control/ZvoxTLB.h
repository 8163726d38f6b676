/*
 * Declares the fixed COM identifiers, the event numbers and the accessors of the two dispatch
 * tables, which hand out references to tables built once.
 */
#pragma once
// The type library "Zelvo": the control's dispatch interface, its event
// interface and their identifiers.
#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"

namespace zvox {

// Clients and registry records refer to these values, so changing one breaks whatever was built or
// registered with it.
inline constexpr zvo::com::Guid LIBID_Zelvo{0x6C1E5A0B, 0x3F2D, 0x4B8E, {0x9A, 0x57, 0x2D, 0x0F, 0x6E, 0x1B, 0x7C, 0x31}};
inline constexpr zvo::com::Guid IID_IZelvoX{0x9B4D2C71, 0x58E3, 0x4F0A, {0xB6, 0xC2, 0x7E, 0x91, 0xA3, 0xD4, 0xF5, 0x02}};
inline constexpr zvo::com::Guid DIID_IZelvoXEvents{0x0F7A3E92, 0xC1B5, 0x4D68, {0x8E, 0x24, 0x5B, 0x3C, 0x9D, 0x71, 0xA6, 0xE3}};
inline constexpr zvo::com::Guid CLASS_ZelvoX{0xE2C85B14, 0x7A9D, 0x4E31, {0xA0, 0xF6, 0xC4, 0x8D, 0x2B, 0x59, 0x7E, 0x14}};

const zvo::com::DispatchTable& IZelvoXTable();
const zvo::com::DispatchTable& IZelvoXEventsTable();

// Event dispatch ids.
enum ZelvoXEventId {
  // The same numbers are written out again in IZelvoXEventsTable.
  DISPID_OnActivate = 0xc9, DISPID_OnClick = 0xca, DISPID_OnCreate = 0xcb, DISPID_OnDblClick = 0xcc,
  DISPID_OnDestroy = 0xcd, DISPID_OnDeactivate = 0xce, DISPID_OnKeyPress = 0xcf, DISPID_OnResize = 0xd0,
  DISPID_OnPaint = 0xd2,
};

}  // namespace zvox
