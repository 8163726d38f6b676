#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "ComError.h"
#include "DisplayUnit.h"
#include "MessageService.h"
#include "MessageUnit.h"

// A fresh control with recorded messages and English as the fixed language.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  zvo::com::Variant call(const char* name, std::vector<zvo::com::Variant> args = {});
  // The error text a call raises, or "" when it returns.
  QString errorOf(const char* name, std::vector<zvo::com::Variant> args = {});
  zvo::com::Variant get(const char* name);
  void put(const char* name, const zvo::com::Variant& v);
  // Creates the task holder through a guarded member.
  zvox::TPSetupFormIntf* holder();

  zvo::ui::ScopedRecordingMessages messages;
  std::unique_ptr<zvox::TZelvoX> control;
};
