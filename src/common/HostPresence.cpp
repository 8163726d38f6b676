/*
 * Stores both facts before signalling, so slots connected to changed() read the new pair.
 */
#include "common/HostPresence.h"

namespace zvox {

void HostPresence::set(bool personPresent, bool scriptPending) {
  if (personPresent == person_ && scriptPending == script_) return;
  person_ = personPresent;
  script_ = scriptPending;
  emit changed();
}

}  // namespace zvox
