#pragma once
#include <QString>

#include "platform/com/Dispatch.h"
#include "platform/com/Events.h"

class QWidget;

namespace zvo::com {

// The container's side of an embedded control: it knows the host document and
// who can still answer a modal window of the control. Interface thread only;
// nothing here throws.
class ClientSite {
 public:
  virtual ~ClientSite() = default;
  // The full address of the document that holds the control; empty when unknown.
  virtual QString documentAddress() const = 0;
  // A person can answer the control's windows (false for a container without a display).
  bool personPresent() const { return hasPerson(); }
  // The container's script will still run (its timers are pending), so it can act
  // on a window the control has open.
  bool scriptPending() const { return hasPendingScript(); }

 protected:
  // A container that says nothing has a person in front of it and no script waiting.
  virtual bool hasPerson() const { return true; }
  virtual bool hasPendingScript() const { return false; }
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
  // The container tells the control that what its site answers (a person present,
  // script pending) may have changed; the control reads the site again. Interface
  // thread only; may be called while a member of the control runs a modal window.
  void siteStateChanged() { onSiteStateChanged(); }

 protected:
  virtual void onSiteStateChanged() {}
};

}  // namespace zvo::com
