/*
 * Declares the base fixture of the task tests, which drive the control by script method name and
 * then inspect its holder, items and recorded warnings.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "ComError.h"
#include "DisplayUnit.h"
#include "MessageService.h"
#include "MessageUnit.h"
#include "PSetupFormUnit.h"

// A control with its task holder, English fixed, messages recorded.
class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  zvo::com::Variant call(const char* name, std::vector<zvo::com::Variant> args = {});
  zvox::TPSetupForm* holder();
  // Counts from one, as the script does, while the holder counts from zero.
  zvox::TModiControl* item(int oneBased) { return holder()->Item(oneBased - 1); }
  QStringList warnings() const;

  zvo::ui::ScopedRecordingMessages messages;
  std::unique_ptr<zvox::TZelvoX> control;
};
