// The style members: defaults for later items, and the styles of items by
// selector, number or name. Failures are shown with the member's text.
#include "common/BaseProcUnit.h"
#include "control/DisplayUnit.h"
#include "common/Messages.h"

namespace zvox {
namespace {

QString messageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Decides whether SET_PRINT_TEXT_STYLEA takes its first argument as an item number. Only the
// listed integer types count: the number 5 selects by number, while the text "5" or a double
// selects by name.
bool isIntegerSubtype(const Variant& v) {
  using zvo::com::VarType;
  const VarType t = v.type();
  return t == VarType::I1 || t == VarType::I2 || t == VarType::I4 || t == VarType::UI2 || t == VarType::UI4;
}

}  // namespace

// A failure ends in a warning, not an exception, so AfterOneFuncOrProc runs either way and the
// answer is an empty Variant.
Variant TZelvoX::SET_PRINT_STYLE(std::vector<Variant>& a) {
  try {
    FPSetpForm->setDefaultStyle(VarText(a[0]), a[1]);
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SET_PRINT_STYLE Error:") + messageOf(e));
  }
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::SET_PRINT_STYLEA(std::vector<Variant>& a) {
  try {
    // The script gives the item selector first and the style type second, but the holder wants the
    // style type first.
    FPSetpForm->setSingleStyle(VarText(a[1]), a[0], a[2]);
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SET_PRINT_STYLE Error:") + messageOf(e));
  }
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::SET_PRINT_TEXT_STYLE(std::vector<Variant>& a) {
  // An item number that is no integer fails here, and reaches the script.
  const int32_t item = a[0].toInt32();
  try {
    // The numeric conversions sit inside the try, so a bad size or flag is shown as a warning that
    // names the item. The colour is fixed at 0, as this member has no colour argument.
    FPSetpForm->setPRNDataStyle(item, VarText(a[1]), a[2].toInt32(), a[3].toInt32(), a[4].toInt32(), a[5].toInt32(),
                                a[6].toInt32(), Variant(int32_t{0}));
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SET_PRINT_TEXT_STYLE \"") + QString::number(item) + QStringLiteral("\" Error:") +
                messageOf(e));
  }
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::SET_PRINT_TEXT_STYLEA(std::vector<Variant>& a) {
  int32_t n[5] = {};
  // All five numbers, a[2] to a[6], are read before the holder is called, so one bad value leaves
  // the item unchanged. The first bad one is quoted in the warning and ends the member without
  // AfterOneFuncOrProc.
  for (int i = 0; i < 5; ++i)
    if (!ReadIntegerText(VarText(a[2 + i]), &n[i])) {
      ShowWarning(QStringLiteral("SET_PRINT_TEXT_STYLEA Error:'") + VarText(a[2 + i]) +
                  QStringLiteral("' is not a valid integer value"));
      return Variant();
    }
  try {
    if (isIntegerSubtype(a[0]))
      FPSetpForm->setPRNDataStyle(a[0].toInt32(), VarText(a[1]), n[0], n[1], n[2], n[3], n[4], a[7]);
    else
      FPSetpForm->setPRNDataStyleByName(VarText(a[0]), VarText(a[1]), n[0], n[1], n[2], n[3], n[4], a[7]);
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SET_PRINT_TEXT_STYLEA Error:") + messageOf(e));
  }
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::SET_PRINT_TEXT_STYLEB(std::vector<Variant>& a) {
  const QString name = VarText(a[0]);
  try {
    // Selects by name only: an integer first argument is used as its text. The colour must convert
    // to an integer here, whereas SET_PRINT_TEXT_STYLEA hands it on as it came.
    FPSetpForm->setPRNDataStyleByName(name, VarText(a[1]), a[2].toInt32(), a[3].toInt32(), a[4].toInt32(),
                                      a[5].toInt32(), a[6].toInt32(), Variant(a[7].toInt32()));
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SET_PRINT_TEXT_STYLEB \"") + name + QStringLiteral("\" Error:") + messageOf(e));
  }
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::SET_PRINT_PROPERTY(std::vector<Variant>& a) {
  const int32_t item = a[0].toInt32();
  try {
    // The three properties are set one by one, so an exception at a later one leaves the earlier
    // ones applied. A false answer from the holder is not reported.
    FPSetpForm->setSingleStyleByNum(item, QStringLiteral("ItemType"), a[1]);
    FPSetpForm->setSingleStyleByNum(item, QStringLiteral("HOrient"), a[2]);
    FPSetpForm->setSingleStyleByNum(item, QStringLiteral("VOrient"), a[3]);
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SET_PRINT_PROPERTY \"") + QString::number(item) + QStringLiteral("\" Error:") +
                messageOf(e));
  }
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::SET_PRINT_PROPERTYA(std::vector<Variant>& a) {
  const QString name = VarText(a[0]);
  try {
    // All three numbers are converted before the call is made, so a bad one changes nothing on the
    // items.
    FPSetpForm->setPRNPropertyByName(name, a[1].toInt32(), a[2].toInt32(), a[3].toInt32());
  } catch (const std::exception& e) {
    ShowWarning(QStringLiteral("SET_PRINT_PROPERTYA \"") + name + QStringLiteral("\" Error:") + messageOf(e));
  }
  AfterOneFuncOrProc();
  return Variant();
}

}  // namespace zvox
