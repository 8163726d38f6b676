/*
 * Checks the processor id made of four CPUID registers: that it is the same whichever core reads
 * it, that its signature and feature bits agree with /proc/cpuinfo, and that its text has a fixed
 * width. The tests that read the real processor are built for x86 only, while the formatting test
 * runs everywhere.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <QRegularExpression>
#include <thread>

#include "platform/sysinfo/ProcessorId.h"
#include "platform/sysinfo/SystemFacts.h"

using namespace zvo::sysinfo;

#if defined(__x86_64__) || defined(__i386__)

TEST(ProcessorIdTest, ThirtyTwoHexDigitsTheSameOnEveryCore) {
  const auto id = processorId();
  ASSERT_TRUE(id.has_value());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(id->hex()).hasMatch()) << id->hex().toStdString();
  // CPUID puts the APIC id of the executing core in the top byte of EBX, so that byte has to be
  // cleared for the cores to agree.
  EXPECT_EQ(id->ebx >> 24, 0u);
  // Run on each processor in turn: the core's own APIC id must not show.
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int cores = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && cores < 16; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    ++cores;
    QString there;
    // Affinity set with pid 0 applies to the calling thread alone, so a thread of its own keeps
    // the test's thread unpinned. The join comes before "there" is read.
    std::thread t([&] {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      sched_setaffinity(0, sizeof one, &one);
      there = processorId()->hex();
    });
    t.join();
    EXPECT_EQ(there, id->hex()) << "cpu " << cpu;
  }
  EXPECT_GE(cores, 1);
}

TEST(ProcessorIdTest, TheSignatureIsTheFamilyModelAndSteppingTheKernelShows) {
  const auto id = processorId();
  ASSERT_TRUE(id.has_value());
  const uint32_t eax = id->eax;
  const uint32_t baseFamily = (eax >> 8) & 0xF;
  // The extended family is added only when the base family is 15, and the extended model is used
  // only for families 6 and 15. For 0x000A0F11 that gives family 15 + 0, model 0xA1 (161) and
  // stepping 1.
  const uint32_t family = baseFamily == 0xF ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
  const uint32_t model = (baseFamily == 0x6 || baseFamily == 0xF) ? (((eax >> 16) & 0xF) << 4) | ((eax >> 4) & 0xF)
                                                                  : (eax >> 4) & 0xF;
  const auto cpuFamily = cpuInfoValue(QStringLiteral("cpu family"));
  if (!cpuFamily) GTEST_SKIP() << "no /proc/cpuinfo";
  EXPECT_EQ(family, cpuFamily->toUInt());
  EXPECT_EQ(model, cpuInfoValue(QStringLiteral("model"))->toUInt());
  EXPECT_EQ(eax & 0xF, cpuInfoValue(QStringLiteral("stepping"))->toUInt());
  // The feature flags the kernel names come from EDX and ECX of this leaf.
  const QStringList flags = cpuInfoValue(QStringLiteral("flags")).value_or(QString()).split(' ');
  EXPECT_EQ(flags.contains("sse2"), bool(id->edx & (1u << 26)));
  EXPECT_EQ(flags.contains("fpu"), bool(id->edx & 1u));
  EXPECT_EQ(flags.contains("sse4_2"), bool(id->ecx & (1u << 20)));
}

#endif

TEST(ProcessorIdTest, HexFormatPadsEachRegister) {
  EXPECT_EQ((ProcessorId{0x000A0F11, 0x00100800, 0x7ED8320B, 0x178BFBFF}.hex()),
            QStringLiteral("000A0F11001008007ED8320B178BFBFF"));
  // Without the padding a zero register would shrink to one digit and the text would no longer
  // have 32.
  EXPECT_EQ((ProcessorId{0, 0, 0, 0xabc}.hex()), QStringLiteral("00000000" "00000000" "00000000" "00000ABC"));
}
