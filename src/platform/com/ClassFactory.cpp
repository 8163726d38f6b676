#include "platform/com/ClassFactory.h"

#include "platform/com/ComError.h"

namespace zvo::com {
namespace {

// Keeps the module's object count while the control lives.
class CountedControl : public ActiveControl {
 public:
  explicit CountedControl(std::unique_ptr<ActiveControl> inner) : inner_(std::move(inner)) {
    ServerModule::instance().objectCreated();
  }
  ~CountedControl() override {
    inner_.reset();
    ServerModule::instance().objectDestroyed();
  }
  const DispatchTable& dispatchTable() const override { return inner_->dispatchTable(); }
  QWidget* surface() override { return inner_->surface(); }
  ConnectionPoint& eventSource() override { return inner_->eventSource(); }
  const DispatchTable& eventTable() const override { return inner_->eventTable(); }
  void setClientSite(ClientSite* site) override { inner_->setClientSite(site); }
  ClientSite* clientSite() const override { return inner_->clientSite(); }

 protected:
  Variant invokeMember(const MemberInfo& m, InvokeKind kind, std::vector<Variant>& args) override {
    // The table is the inner object's own and this wrapper's invoke() has checked and coerced
    // the arguments against it: the inner body runs at once, without a second look-up.
    return invokeChecked(*inner_, m, kind, args);
  }
  void onSiteStateChanged() override { inner_->siteStateChanged(); }

 private:
  std::unique_ptr<ActiveControl> inner_;
};

}  // namespace

std::unique_ptr<ActiveControl> ClassFactory::createInstance() {
  auto object = create_();
  if (!object) throw ComError(E_Fail, QStringLiteral("The class %1 could not be created").arg(info_.progId));
  return std::make_unique<CountedControl>(std::move(object));
}

void ClassFactory::lockServer(bool lock) { ServerModule::instance().lock(lock); }

ServerModule& ServerModule::instance() {
  static ServerModule module;
  return module;
}

void ServerModule::registerFactory(std::unique_ptr<ClassFactory> factory) {
  if (find(factory->info().clsid)) return;
  factories_.push_back(std::move(factory));
}

ClassFactory* ServerModule::find(const Guid& clsid) const {
  for (const auto& f : factories_)
    if (f->info().clsid == clsid) return f.get();
  return nullptr;
}

}  // namespace zvo::com
