#pragma once
#include <map>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"

namespace zvo::com {

// What a host connects to receive an object's events (a dispatch-only source
// interface). By-reference arguments are written back into args.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual bool supportsInterface(const Guid& iid) const = 0;
  virtual void invokeEvent(int dispid, std::vector<Variant>& args) = 0;
};

// The connection point of one source interface.
class ConnectionPoint {
 public:
  explicit ConnectionPoint(Guid iid) : iid_(iid) {}
  const Guid& interfaceId() const { return iid_; }

  // Fails with Connect_E_CannotConnect when the sink lacks the interface.
  int advise(EventSink* sink);
  void unadvise(int cookie);  // Connect_E_NoConnection for an unknown cookie
  bool hasSinks() const { return !sinks_.empty(); }
  // Fires to every connected sink; returns the arguments as the last sink left them.
  void fire(int dispid, std::vector<Variant>& args);

 private:
  Guid iid_;
  int nextCookie_ = 1;
  std::map<int, EventSink*> sinks_;
};

}  // namespace zvo::com
