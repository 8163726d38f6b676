#pragma once
// GET_SYSTEM_INFO's questions about the computer: drives and their volume
// serials, network adapters, the processor identification, and a small fixed
// table of class properties. Read-only; nothing here fails (an answer that
// cannot be read is empty, or "null" for a class property).
#include <QByteArray>
#include <QString>

#include "platform/com/Variant.h"
#include "platform/sysinfo/Drives.h"

namespace zvox {

// The key (lower case) answered; "getlasterror" is the member's own.
zvo::com::Variant GetSystemInfoValue(const QString& key);

// Over the drives: the count (of one type, or all with Unknown), the n-th
// drive's letter of the type (n from 1), or every letter.
zvo::com::Variant GetDriveInfo(bool count, zvo::sysinfo::DriveType type, int n = 0);
// The unsigned decimal serial of the drive with that letter; empty when none.
QString GetVolumeSerial(QChar letter);
// Kinds: 0 the count, 1 hardware address, 2 IP address, 3 subnet mask of the
// n-th adapter (from 1). Empty when there is no adapter or no such one.
zvo::com::Variant GetAdapterInfoValue(int n, int kind);
// Two upper-case hexadecimal digits per byte joined by "-";
// "00-00-00-00-00-00" for no bytes.
QString FormatMacAddress(const QByteArray& address);
// 32 upper-case hexadecimal digits, or empty without the instruction.
QString GetCpuId();
// The property of the class from the fixed table; "null" for anything else,
// and without a lookup for names that are not letters, digits and "_".
QString GetWmiValue(const QString& className, const QString& property);

// An errno value in the system's error numbering (2 file not found, 5 access
// denied ...); unmapped values stay as they are.
uint32_t WindowsErrorCode(int errnoValue);

}  // namespace zvox
