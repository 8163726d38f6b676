#pragma once
// The layout code a script receives from PRINT_DESIGN, PRINT_SETUP and
// GET_VALUE("programcodes").
#include <QString>

namespace zvox {

class TPSetupForm;

// Generates the task's code with every content in full, in the unit the code
// panel's list shows (pixels without a panel), puts it into the panel's editor
// when the window holds one, and answers it with every CR LF CR LF removed.
// A failure of the generator raises to the caller.
QString getProgramCodes(TPSetupForm& form);

}  // namespace zvox
