#pragma once
#include <QString>

#include "platform/com/Dispatch.h"
#include "platform/com/Events.h"

class QWidget;

namespace zvo::com {

// The container's side of an embedded control: it knows the host document.
class ClientSite {
 public:
  virtual ~ClientSite() = default;
  // The full address of the document that holds the control; empty when unknown.
  virtual QString documentAddress() const = 0;
};

// A simple site whose document address the host sets.
class FixedClientSite : public ClientSite {
 public:
  explicit FixedClientSite(QString address = {}) : address_(std::move(address)) {}
  QString documentAddress() const override { return address_; }
  void setDocumentAddress(const QString& a) { address_ = a; }

 private:
  QString address_;
};

// An in-process control: a dispatch interface, one event source, a visible
// surface and a client site given by the container.
class ActiveControl : public Dispatch {
 public:
  virtual QWidget* surface() = 0;
  virtual ConnectionPoint& eventSource() = 0;
  virtual const DispatchTable& eventTable() const = 0;  // the event interface's members
  virtual void setClientSite(ClientSite* site) = 0;  // not owned
  virtual ClientSite* clientSite() const = 0;
};

}  // namespace zvo::com
