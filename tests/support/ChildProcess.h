#pragma once
// Runs one test of the running test program in a child process of its own and
// ends it by a signal, for behaviour that only shows when a process is killed.
// The child test is the same TEST run with the environment variable
// ZELVO_TEST_CHILD set; it prints lines and then waits to be killed.
#include <QByteArray>
#include <QString>

namespace zvo::test {

// True inside the child run.
bool inChildRun();
// In the child: prints the line for the parent and waits for its signal (at most 30 s).
[[noreturn]] void reportAndWait(const QByteArray& line);

struct ChildResult {
  QByteArray line;     // what the child reported, empty when it never did
  bool killed = false;  // ended by the signal
};
// Starts this program with only the test `filter`, waits for its line, sends it signal.
ChildResult runChildAndSignal(const QString& filter, int signal);

}  // namespace zvo::test
