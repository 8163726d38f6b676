/*
 * Exercises the entry points of the component server with a minimal control: looking up a class
 * object, deciding whether the server may unload, and writing or removing registration records.
 * The test class is registered once in the process-wide ServerModule, and both tests share it. The
 * registration test points the configuration roots at temporary directories through environment
 * variables, which must be set before paths are worked out or records written.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/com/ClassFactory.h"
#include "platform/com/ComError.h"
#include "platform/com/Exports.h"
#include "platform/com/Registration.h"

using namespace zvo::com;

namespace {

// The least a control must provide to be created by a factory. It owns a real QWidget, so a
// QApplication has to exist before an instance is made.
class Nothing : public ActiveControl {
 public:
  const DispatchTable& dispatchTable() const override {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and all instances share one table.
    static const DispatchTable t(QStringLiteral("INothing"), {});
    return t;
  }
  const DispatchTable& eventTable() const override { return dispatchTable(); }
  QWidget* surface() override { return &w_; }
  ConnectionPoint& eventSource() override { return cp_; }
  void setClientSite(ClientSite* s) override { site_ = s; }
  ClientSite* clientSite() const override { return site_; }

 protected:
  Variant invokeMember(const MemberInfo&, InvokeKind, std::vector<Variant>&) override { return {}; }

 private:
  QWidget w_;
  ConnectionPoint cp_{Guid{}};
  ClientSite* site_ = nullptr;
};

const Guid kTestClass = Guid::parse(QStringLiteral("{0BADF00D-0000-4000-8000-000000000001}"));

// Registers the class only when the module does not know it yet, so either test may run first,
// alone or repeatedly without a second registration.
ClassFactory* testFactory() {
  if (!ServerModule::instance().find(kTestClass)) {
    ClassInfo info;
    info.clsid = kTestClass;
    info.progId = QStringLiteral("Test.Nothing");
    info.className = QStringLiteral("Nothing");
    info.libraryName = QStringLiteral("Test");
    info.version = QStringLiteral("1.0");
    // The record holds this number in decimal: 0x12000 is 65536 + 8192 = 73728, the MiscStatus
    // text checked below.
    info.miscStatus = 0x12000;
    ServerModule::instance().registerFactory(
        std::make_unique<ClassFactory>(info, [] { return std::make_unique<Nothing>(); }));
  }
  return ServerModule::instance().find(kTestClass);
}

}  // namespace

TEST(Server, ClassObjectAndUnloadCounts) {
  testFactory();
  void* out = nullptr;
  EXPECT_EQ(getClassObject(&kTestClass, &kIID_IClassFactory, &out), S_Ok);
  ASSERT_NE(out, nullptr);
  auto* factory = static_cast<ClassFactory*>(out);
  const Guid unknown = Guid::parse(QStringLiteral("{0BADF00D-0000-4000-8000-0000000000FF}"));
  // out still points to the factory from the call above, so the null check that follows shows that
  // a failed lookup clears it.
  EXPECT_EQ(getClassObject(&unknown, &kIID_IClassFactory, &out), Class_E_ClassNotAvailable);
  EXPECT_EQ(out, nullptr);
  // Here the class is known but the interface is not, which gives a different code from an unknown
  // class.
  EXPECT_EQ(getClassObject(&kTestClass, &unknown, &out), E_NoInterface);

  // Having fetched the class object does not keep the server loaded. Only live objects and locks
  // do in the checks below.
  EXPECT_EQ(canUnloadNow(), S_Ok);
  {
    // The object counts as in use until the end of this block, so the answer is S_False inside it
    // and S_Ok after it.
    auto object = factory->createInstance();
    FixedClientSite site(QStringLiteral("http://example.test/page.html"));
    object->setClientSite(&site);
    EXPECT_EQ(object->clientSite()->documentAddress(), QStringLiteral("http://example.test/page.html"));
    EXPECT_EQ(canUnloadNow(), S_False);
  }
  EXPECT_EQ(canUnloadNow(), S_Ok);
  // A lock holds the server even with no object alive, and each lock needs its matching release.
  factory->lockServer(true);
  EXPECT_EQ(canUnloadNow(), S_False);
  factory->lockServer(false);
  EXPECT_EQ(canUnloadNow(), S_Ok);
}

TEST(Server, RegistrationPerMachineAndPerUser) {
  testFactory();
  QTemporaryDir machine, user;
  // Both roots are redirected before the record paths are computed, so the records land in
  // directories that QTemporaryDir deletes afterwards.
  qputenv("ZELVO_SYSTEM_CONFIG_DIR", machine.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", user.path().toLocal8Bit());
  const QString machineRecord = classRecordPath(kTestClass, false);
  const QString userRecord = classRecordPath(kTestClass, true);
  EXPECT_TRUE(machineRecord.startsWith(machine.path()));
  EXPECT_TRUE(userRecord.startsWith(user.path() + QStringLiteral("/zelvo/classes/")));

  // Plain registration writes the machine-wide record and leaves the user's alone.
  EXPECT_EQ(registerServer(), S_Ok);
  ASSERT_TRUE(QFile::exists(machineRecord));
  EXPECT_FALSE(QFile::exists(userRecord));
  QFile f(machineRecord);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("ProgID=Test.Nothing")));
  EXPECT_TRUE(text.contains(QStringLiteral("ThreadingModel=Apartment")));
  EXPECT_TRUE(text.contains(QStringLiteral("MiscStatus=73728")));

  // The word user, in either case, selects the per-user record. 1 writes it and 0 removes it,
  // while the machine record stays until unregisterServer.
  EXPECT_EQ(installServer(1, u"USER"), S_Ok);
  EXPECT_TRUE(QFile::exists(userRecord));
  EXPECT_EQ(installServer(0, u"user"), S_Ok);
  EXPECT_FALSE(QFile::exists(userRecord));
  EXPECT_EQ(unregisterServer(), S_Ok);
  EXPECT_FALSE(QFile::exists(machineRecord));
  EXPECT_EQ(unregisterServer(), S_Ok);  // nothing left to remove

  // A root that cannot be written reports the failure.
  qputenv("ZELVO_SYSTEM_CONFIG_DIR", "/proc/zelvo-cannot-write");
  // Linux lets no ordinary directory be created under /proc, so writing the record fails and the
  // call answers with an error code.
  EXPECT_EQ(registerServer(), SelfReg_E_Class);
  // Removes the unwritable root so that later tests in this process do not inherit it.
  qunsetenv("ZELVO_SYSTEM_CONFIG_DIR");
}
