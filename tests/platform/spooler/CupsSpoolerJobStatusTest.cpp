// How CUPS job states read as job status bits (no server needed).
#include <cups/cups.h>
#include <gtest/gtest.h>

#include "platform/spooler/CupsSpooler.h"

namespace zvo::spooler {
namespace {

// The state alone does not decide. A held job counts as Paused, but as Spooling while its data is
// still coming in. A finished state wins over such a reason: completed with "job-incoming" is
// still Printed. A stopped job carries two bits, Printing and Paused, and a pending one without a
// telling reason has none, even when the printer is stopped.
TEST(CupsJobStatus, StatesAndReasonsMapToStatusBits) {
  struct Case {
    int state;
    QStringList reasons;
    quint32 status;
  } cases[] = {
      {IPP_JSTATE_PENDING, {QStringLiteral("none")}, 0},
      {IPP_JSTATE_PENDING, {QStringLiteral("printer-stopped")}, 0},
      {IPP_JSTATE_HELD, {QStringLiteral("job-incoming")}, JobStatus::Spooling},
      {IPP_JSTATE_PENDING, {QStringLiteral("job-data-insufficient")}, JobStatus::Spooling},
      {IPP_JSTATE_HELD, {QStringLiteral("job-hold-until-specified")}, JobStatus::Paused},
      {IPP_JSTATE_PROCESSING, {QStringLiteral("job-printing")}, JobStatus::Printing},
      {IPP_JSTATE_STOPPED, {}, JobStatus::Printing | JobStatus::Paused},
      {IPP_JSTATE_CANCELED, {QStringLiteral("job-canceled-by-user")}, JobStatus::Deleted},
      {IPP_JSTATE_ABORTED, {QStringLiteral("aborted-by-system")}, JobStatus::Error},
      {IPP_JSTATE_COMPLETED, {QStringLiteral("job-completed-successfully")}, JobStatus::Printed},
      {IPP_JSTATE_COMPLETED, {QStringLiteral("job-incoming")}, JobStatus::Printed},
  };
  // The table is checked in one test, so a failure prints the state and the reasons to show which
  // row it was.
  for (const Case& c : cases)
    EXPECT_EQ(jobStatusOf(c.state, c.reasons), c.status) << c.state << " " << c.reasons.join(u',').toStdString();
}

}  // namespace
}  // namespace zvo::spooler
