#pragma once
// Runs a user's script against a control: the control is bound into a
// JavaScript engine as one global object, with console and timers.
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QTimer>
#include <memory>

#include "platform/com/ActiveControl.h"

class ScriptHost;

// The script's view of the control: member calls, properties and event handlers.
class ControlBridge : public QObject, public zvo::com::EventSink {
  Q_OBJECT
 public:
  ControlBridge(ScriptHost* host, zvo::com::ActiveControl* control);
  ~ControlBridge() override;

  Q_INVOKABLE QString kind(const QString& name) const;  // "property", "method", "event" or ""
  // A method's dispatch id (null for any other name), and the call by it with the first count
  // values of args: the glue takes the id once per name, so a call finds no name.
  Q_INVOKABLE QJSValue methodId(const QString& name) const;
  Q_INVOKABLE QJSValue callId(int dispid, int count, const QJSValue& args);
  Q_INVOKABLE QJSValue get(const QString& name);
  Q_INVOKABLE void set(const QString& name, const QJSValue& value);

  bool supportsInterface(const zvo::com::Guid& iid) const override;
  void invokeEvent(int dispid, std::vector<zvo::com::Variant>& args) override;

 private:
  QJSValue invoke(const QString& name, zvo::com::InvokeKind kind, std::vector<zvo::com::Variant> args);
  QJSValue invoke(int dispid, zvo::com::InvokeKind kind, std::vector<zvo::com::Variant> args);
  template <typename Name, typename Call>
  QJSValue reporting(Name&& name, Call&& call);

  ScriptHost* host_;
  zvo::com::ActiveControl* control_;
  QHash<QString, QJSValue> handlers_;  // by event name as the table spells it
  int cookie_ = 0;
};

// The page's side of the control: its address, whether a person can answer the
// control's windows, and whether the script's timers will still run.
class PageSite : public zvo::com::ClientSite {
 public:
  PageSite(QString address, bool headless) : address_(std::move(address)), headless_(headless) {}
  QString documentAddress() const override { return address_; }
  // The script whose timers count; none before it runs and after it ended.
  void setScript(const ScriptHost* host) { host_ = host; }

 protected:
  bool hasPerson() const override { return !headless_; }
  bool hasPendingScript() const override;

 private:
  QString address_;
  bool headless_;
  const ScriptHost* host_ = nullptr;
};

// setTimeout and setInterval on Qt timers.
class TimerHost : public QObject {
  Q_OBJECT
 public:
  explicit TimerHost(ScriptHost* host);
  Q_INVOKABLE int start(const QJSValue& callback, int ms, bool repeat, const QJSValue& args);
  Q_INVOKABLE void stop(int id);
  bool pending() const { return !timers_.isEmpty(); }

 private:
  struct Entry {
    std::unique_ptr<QTimer> timer;
    QJSValue callback;
    QJSValue args;
  };
  ScriptHost* host_;
  int nextId_ = 1;
  QHash<int, std::shared_ptr<Entry>> timers_;
};

class ConsoleHost : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE void write(int stream, const QString& text);
};

class ScriptHost : public QObject {
  Q_OBJECT
 public:
  ScriptHost(zvo::com::ActiveControl* control, const QString& objectName);
  ~ScriptHost() override;
  // The global `host` object: what a script may ask of the program running it
  // (host.headless: no person can answer a window).
  void setHostFacts(bool headless);

  // Evaluates the script; false when it raised an uncaught error (reported).
  bool evaluate(const QString& code, const QString& fileName);
  bool timersPending() const { return timers_->pending(); }
  // Reports an uncaught error from a timer or an event handler.
  void reportError(const QJSValue& error);
  bool failed() const { return failed_; }
  QJSEngine& engine() { return engine_; }

 signals:
  void idleCheck();
  // A timer was started, fired its last time or was stopped.
  void timersChanged();
  void fatalError();

 private:
  QJSEngine engine_;
  // The glue's objects, kept for the engine's life: the engine frees a page of
  // its value store as soon as no value is left in it, and every member call
  // would otherwise make a page and free it again (two system calls a call).
  QJSValue glue_;
  ControlBridge* bridge_;
  TimerHost* timers_;
  ConsoleHost* console_;
  bool failed_ = false;
};

// Value mapping between the script and the control.
zvo::com::Variant toVariant(const QJSValue& v);
QJSValue fromVariant(QJSEngine& engine, const zvo::com::Variant& v);
