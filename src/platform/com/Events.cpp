/*
 * Hands out a numbered cookie for each accepted sink and passes a fired event to the connected
 * sinks in cookie order, all sharing one args vector, so that each sees what the one before wrote.
 */
#include "platform/com/Events.h"

#include "platform/com/ComError.h"

namespace zvo::com {

int ConnectionPoint::advise(EventSink* sink) {
  if (!sink || !sink->supportsInterface(iid_))
    throw ComError(Connect_E_CannotConnect, QStringLiteral("The sink does not support the event interface"));
  // Cookies are not reused, so fire() cannot mistake a sink connected during an event for one that
  // left.
  const int cookie = nextCookie_++;
  sinks_[cookie] = sink;
  return cookie;
}

void ConnectionPoint::unadvise(int cookie) {
  if (sinks_.erase(cookie) == 0) throw ComError(Connect_E_NoConnection, QStringLiteral("No such connection"));
}

void ConnectionPoint::fire(int dispid, std::vector<Variant>& args) {
  // Copy: a handler may disconnect while we iterate.
  const auto sinks = sinks_;
  for (const auto& [cookie, sink] : sinks)
    if (sinks_.count(cookie)) sink->invokeEvent(dispid, args);
}

}  // namespace zvo::com
