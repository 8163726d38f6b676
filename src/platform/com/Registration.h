#pragma once
#include <QString>

#include "platform/com/ClassFactory.h"

namespace zvo::com {

// Class records: one text file per class, per machine ($ZELVO_SYSTEM_CONFIG_DIR,
// else /etc/zelvo) or per user ($XDG_CONFIG_HOME/zelvo, else ~/.config/zelvo),
// in the folder "classes", named by the class id.
QString classRecordPath(const Guid& clsid, bool perUser);
// Throws ComError(SelfReg_E_Class) when the record cannot be written.
void writeClassRecord(const ClassInfo& info, const QString& libraryPath, bool perUser);
// Removing a record that is not there succeeds.
void removeClassRecord(const Guid& clsid, bool perUser);

}  // namespace zvo::com
