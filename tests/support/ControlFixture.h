#pragma once
// A fresh control with recorded messages and English as the fixed language;
// TaskTest adds a task holder at 96 ppi with a task begun.
#include <gtest/gtest.h>

#include <memory>

#include "common/Messages.h"
#include "control/DisplayUnit.h"
#include "platform/com/ComError.h"
#include "platform/ui/MessageService.h"
#include "task/PSetupFormUnit.h"

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  zvo::com::Variant call(const char* name, std::vector<zvo::com::Variant> args = {});
  // The error text a call raises, or "" when it returns.
  QString errorOf(const char* name, std::vector<zvo::com::Variant> args = {});
  zvo::com::Variant get(const char* name);
  void put(const char* name, const zvo::com::Variant& v);
  // The task holder, created through the guard when missing.
  zvox::TPSetupForm* holder();
  zvox::TModiControl* item(int oneBased) { return holder()->Item(oneBased - 1); }
  QStringList warnings() const;

  zvo::ui::ScopedRecordingMessages messages;
  std::unique_ptr<zvox::TZelvoX> control;
};

class TaskTest : public ControlTest {
 protected:
  void SetUp() override;
};
