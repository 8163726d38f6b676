#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/com/ActiveControl.h"
#include "platform/com/Guid.h"

namespace zvo::com {

enum class ThreadingModel { Apartment, Free, Both };

// What a class record says about one creatable class.
struct ClassInfo {
  Guid clsid;
  QString progId;           // "Library.Class"
  QString className;        // the coclass name
  Guid libraryId;
  QString libraryName;      // the type library's name
  QString version;          // "major.minor"
  ThreadingModel threading = ThreadingModel::Apartment;
  uint32_t miscStatus = 0;  // OLEMISC bits
};

class ClassFactory {
 public:
  using Creator = std::function<std::unique_ptr<ActiveControl>()>;
  ClassFactory(ClassInfo info, Creator create) : info_(std::move(info)), create_(std::move(create)) {}
  const ClassInfo& info() const { return info_; }
  // Counts toward the module's live objects until the object is destroyed.
  std::unique_ptr<ActiveControl> createInstance();
  void lockServer(bool lock);

 private:
  ClassInfo info_;
  Creator create_;
};

// The library's server object: the class factories it offers and the counts
// that decide whether it may be unloaded.
class ServerModule {
 public:
  static ServerModule& instance();
  void registerFactory(std::unique_ptr<ClassFactory> factory);
  ClassFactory* find(const Guid& clsid) const;
  const std::vector<std::unique_ptr<ClassFactory>>& factories() const { return factories_; }

  void objectCreated() { ++objects_; }
  void objectDestroyed() { --objects_; }
  void lock(bool on) { locks_ += on ? 1 : -1; }
  bool canUnload() const { return objects_ == 0 && locks_ == 0; }

 private:
  std::vector<std::unique_ptr<ClassFactory>> factories_;
  int objects_ = 0;
  int locks_ = 0;
};

}  // namespace zvo::com
