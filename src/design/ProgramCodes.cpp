/*
 * Generates the layout code once in Script mode, gives the joined text unaltered to the code
 * panel, and only then strips the caller's copy.
 */
#include "design/ProgramCodes.h"

#include "design/CodePanel.h"
#include "design/LayoutCode.h"
#include "task/PSetupFormUnit.h"

namespace zvox {

QString getProgramCodes(TPSetupForm& form) {
  CodePanel* panel = form.findChild<CodePanel*>();
  const QStringList lines = LayoutCode(form, LayoutCode::Mode::Script, panel ? panel->unitIndex() : 0).lines();
  QString text = LayoutCode::text(lines);
  if (panel) panel->setCode(text);
  text.replace(QLatin1String("\r\n\r\n"), QString());
  return text;
}

}  // namespace zvox
