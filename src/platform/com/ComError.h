/*
 * Defines the status codes of this COM layer and the exception that carries one of them together
 * with a readable description. Dispatch, Variant, ConnectionPoint and the class-record functions
 * throw it, and registerAll turns it back into a plain code for the exported entry points.
 */
#pragma once
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace zvo::com {

using HResult = int32_t;

constexpr HResult S_Ok = 0;
constexpr HResult S_False = 1;
// These literals do not fit a signed 32-bit integer, so each needs the cast. Failures come out
// negative, for example 0x80004005 as -2147467259, while S_Ok and S_False do not.
constexpr HResult E_Unexpected = static_cast<HResult>(0x8000FFFF);
constexpr HResult E_NoInterface = static_cast<HResult>(0x80004002);
constexpr HResult E_Pointer = static_cast<HResult>(0x80004003);
constexpr HResult E_Fail = static_cast<HResult>(0x80004005);
constexpr HResult Disp_E_MemberNotFound = static_cast<HResult>(0x80020003);
constexpr HResult Disp_E_TypeMismatch = static_cast<HResult>(0x80020005);
constexpr HResult Disp_E_UnknownName = static_cast<HResult>(0x80020006);
constexpr HResult Disp_E_Overflow = static_cast<HResult>(0x8002000A);
constexpr HResult Disp_E_BadParamCount = static_cast<HResult>(0x8002000E);
constexpr HResult Class_E_ClassNotAvailable = static_cast<HResult>(0x80040111);
constexpr HResult Connect_E_CannotConnect = static_cast<HResult>(0x80040202);
constexpr HResult Connect_E_NoConnection = static_cast<HResult>(0x80040200);
constexpr HResult SelfReg_E_Class = static_cast<HResult>(0x80040201);

// A failure that crosses the dispatch boundary: a status code and the text the
// host shows as the error description.
class ComError : public std::runtime_error {
 public:
  // what() gets the text as UTF-8, while description_ keeps the QString.
  ComError(HResult code, const QString& description)
      : std::runtime_error(description.toStdString()), code_(code), description_(description) {}
  HResult code() const { return code_; }
  const QString& description() const { return description_; }

 private:
  HResult code_;
  QString description_;
};

}  // namespace zvo::com
