#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace zvo::sysinfo {

// The processor's identification from cpuid leaf 1: signature (EAX), brand, cache line and
// logical count (EBX, with its top byte, the local APIC id of the core that ran the
// instruction, cleared so every core gives the same value), feature flags (ECX, EDX).
struct ProcessorId {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
  // EAX, EBX, ECX, EDX as eight upper-case hexadecimal digits each: 32 digits.
  QString hex() const;
};

// None on a processor without cpuid (not x86) or without leaf 1. Any thread; never throws.
std::optional<ProcessorId> processorId();

}  // namespace zvo::sysinfo
