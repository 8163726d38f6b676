/*
 * Reads cpuid leaf 1 on x86 and formats its four registers as text.
 */
#include "platform/sysinfo/ProcessorId.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace zvo::sysinfo {

QString ProcessorId::hex() const {
  QString out;
  // Padding to eight digits keeps register positions fixed: 0x1F becomes "0000001F".
  for (uint32_t r : {eax, ebx, ecx, edx}) out += QStringLiteral("%1").arg(r, 8, 16, QLatin1Char('0')).toUpper();
  return out;
}

std::optional<ProcessorId> processorId() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // __get_cpuid returns 0 when the leaf is not supported.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return std::nullopt;
  return ProcessorId{a, b & 0x00FFFFFFu, c, d};
#else
  return std::nullopt;
#endif
}

}  // namespace zvo::sysinfo
