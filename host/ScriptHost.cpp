/*
 * Binds a control into a JavaScript engine so that a script reads its properties, calls its
 * methods and sets its event handlers as on a plain object. A member access goes from the glue's
 * Proxy to ControlBridge and on to the control, with toVariant converting the values on the way in
 * and fromVariant the result on the way back. Events travel the other way, through invokeEvent to
 * the handler stored for that name. TimerHost keeps the script's timers and signals through the
 * host when they change or one has run. Uncaught errors from the script, its handlers and its
 * timers meet in reportError, which marks the run as failed.
 */
#include "ScriptHost.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <algorithm>
#include <cstdio>

#include "platform/com/ComError.h"

using zvo::com::ComError;
using zvo::com::InvokeKind;
using zvo::com::MemberKind;
using zvo::com::Variant;
using zvo::com::VarType;

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr double kUnixEpochOleDays = 25569.0;  // 1970-01-01 as days since 1899-12-30

const char kGlueName[] = "zelvo-host-glue";

// Evaluates to a function that the ScriptHost constructor calls once; the object it returns holds
// the control's Proxy, the console and the timer functions. The Proxy looks in its method cache
// first, then asks the bridge for the kind, then falls back to Object.prototype. "then" reads as
// undefined instead of throwing, because promise code probes that name on any object it resolves
// with. Other unknown names throw a TypeError.
const char* kGlue = R"JS(
(function (bridge, timers, console_, name) {
  const passthrough = new Set(Object.getOwnPropertyNames(Object.prototype));
  // The bridge's calls taken once, and a method's function made once per name: a name keeps its
  // kind for the control's life, and each look-up on the bridge makes a new object.
  const kindOf = bridge.kind, getOf = bridge.get, setOf = bridge.set;
  const methodIdOf = bridge.methodId, callIdOf = bridge.callId;
  const methods = new Map();
  const control = new Proxy({}, {
    get(target, key) {
      if (typeof key !== 'string') return undefined;
      const method = methods.get(key);
      if (method !== undefined) return method;
      const kind = kindOf(key);
      if (kind === 'property' || kind === 'event') return getOf(key);
      if (kind === 'method') {
        const id = methodIdOf(key);
        const made = function (...args) { return callIdOf(id, args.length, args); };
        methods.set(key, made);
        return made;
      }
      if (passthrough.has(key)) return Object.prototype[key];
      if (key === 'then') return undefined;
      throw new TypeError("Object doesn't support this property or method: " + key);
    },
    set(target, key, value) {
      const kind = typeof key === 'string' ? kindOf(key) : '';
      if (kind === '' || kind === 'method')
        throw new TypeError("Object doesn't support this property or method: " + String(key));
      setOf(key, value);
      return true;
    },
    has(target, key) { return typeof key === 'string' && kindOf(key) !== ''; }
  });
  const text = (args) => args.map(a => (typeof a === 'string' ? a : (a instanceof Error ? a.toString() : JSON.stringify(a) ?? String(a)))).join(' ');
  return {
    control: control,
    console: {
      log: (...a) => console_.write(1, text(a)),
      info: (...a) => console_.write(1, text(a)),
      warn: (...a) => console_.write(2, text(a)),
      error: (...a) => console_.write(2, text(a)),
    },
    setTimeout: (fn, ms, ...args) => timers.start(fn, ms || 0, false, args),
    setInterval: (fn, ms, ...args) => timers.start(fn, ms || 0, true, args),
    clearTimeout: (id) => timers.stop(id || 0),
    clearInterval: (id) => timers.stop(id || 0),
  };
})
)JS";

}  // namespace

// Numbers are sorted by value, as JavaScript has no separate integer type: 3 goes as a 32-bit
// integer, while 2.5, NaN and 2147483648 go as doubles. Without the range test the cast to int32_t
// would be undefined for large values.
Variant toVariant(const QJSValue& v) {
  if (v.isUndefined()) return Variant();
  if (v.isNull()) return Variant::null();
  if (v.isBool()) return Variant(v.toBool());
  if (v.isNumber()) {
    const double d = v.toNumber();
    if (std::isfinite(d) && std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0)
      return Variant(static_cast<int32_t>(d));
    return Variant(d);
  }
  if (v.isString()) return Variant(v.toString());
  if (v.isDate()) {
    const double ms = static_cast<double>(v.toDateTime().toMSecsSinceEpoch());
    // For 1970-01-02 00:00 UTC, 86400000 ms give 1 day, plus 25569 makes 25570.
    return Variant(zvo::com::OleDate{ms / kMsPerDay + kUnixEpochOleDays});
  }
  // Objects, arrays and functions arrive here and go over as their string form, so [1,2] becomes
  // "1,2".
  return Variant(v.toString());
}

// Empty and null stay distinct for the script, as undefined and null. A type with no case below
// also reads as undefined, without an error.
QJSValue fromVariant(QJSEngine& engine, const Variant& v) {
  if (v.isEmpty()) return QJSValue(QJSValue::UndefinedValue);
  if (v.isNull()) return QJSValue(QJSValue::NullValue);
  if (v.isInteger()) return QJSValue(static_cast<double>(v.integerValue()));
  switch (v.type()) {
    case VarType::BOOL: return QJSValue(v.boolValue());
    case VarType::R4:
    case VarType::R8: return QJSValue(v.floatValue());
    case VarType::CY: return QJSValue(v.currencyValue().toDouble());
    case VarType::BSTR: return QJSValue(v.textValue());
    case VarType::DATE: {
      // Day fractions are seldom exact in binary, so the product is rounded; truncation could lose
      // a millisecond. 25570.5 days give 1.5 * 86400000 = 129600000 ms, which is noon on
      // 1970-01-02 UTC.
      const qint64 ms = std::llround((v.dateValue().days - kUnixEpochOleDays) * kMsPerDay);
      return engine.toScriptValue(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    }
    default: return QJSValue(QJSValue::UndefinedValue);
  }
}

ControlBridge::ControlBridge(ScriptHost* host, zvo::com::ActiveControl* control)
    : QObject(host), host_(host), control_(control) {}

// Ends the subscription so that the event source keeps no pointer to a deleted sink. The control
// must therefore still exist here. An exception leaving a destructor would end the program, hence
// the empty catch.
ControlBridge::~ControlBridge() {
  if (cookie_) {
    try {
      control_->eventSource().unadvise(cookie_);
    } catch (...) {
    }
  }
}

// The strings are compared in the glue, so both sides must change together. A name in the dispatch
// table wins over an event of the same name.
QString ControlBridge::kind(const QString& name) const {
  if (const auto* m = control_->dispatchTable().byName(name))
    return m->kind == MemberKind::Property ? QStringLiteral("property") : QStringLiteral("method");
  if (control_->eventTable().byName(name)) return QStringLiteral("event");
  return {};
}

// A member's failure becomes the script's error.
template <typename Name, typename Call>
QJSValue ControlBridge::reporting(Name&& name, Call&& call) {
  // No C++ exception may pass through the engine's call into this object. throwError leaves a
  // pending script error, and the undefined value returned afterwards is not seen by the script.
  // The name comes as a callable, so it is looked up only when the last catch needs it.
  try {
    return fromVariant(host_->engine(), call());
  } catch (const ComError& e) {
    host_->engine().throwError(QJSValue::GenericError, e.description());
  } catch (const std::exception& e) {
    host_->engine().throwError(QJSValue::GenericError, QString::fromUtf8(e.what()));
  } catch (...) {
    host_->engine().throwError(QJSValue::GenericError, QStringLiteral("Unexpected failure in %1").arg(name()));
  }
  return {};
}

QJSValue ControlBridge::invoke(const QString& name, InvokeKind kind, std::vector<Variant> args) {
  return reporting([&] { return name; }, [&] { return control_->invoke(name, kind, std::move(args)); });
}

QJSValue ControlBridge::invoke(int dispid, InvokeKind kind, std::vector<Variant> args) {
  auto name = [&] {
    const auto* m = control_->dispatchTable().byId(dispid);
    return m ? m->name : QString::number(dispid);
  };
  return reporting(name, [&] { return control_->invoke(dispid, kind, std::move(args)); });
}

QJSValue ControlBridge::methodId(const QString& name) const {
  const auto* m = control_->dispatchTable().byName(name);
  return m && m->kind == MemberKind::Method ? QJSValue(m->dispid) : QJSValue(QJSValue::NullValue);
}

// The values are read by index from the script's array; an index past its end gives undefined and
// so an empty Variant. A negative count passes no values.
QJSValue ControlBridge::callId(int dispid, int count, const QJSValue& args) {
  std::vector<Variant> values;
  values.reserve(size_t(std::max(0, count)));
  for (int i = 0; i < count; ++i) values.push_back(toVariant(args.property(quint32(i))));
  return invoke(dispid, InvokeKind::Method, std::move(values));
}

// An event reads back as its handler, or null when none is set. Any other name is a property read
// on the control.
QJSValue ControlBridge::get(const QString& name) {
  if (const auto* e = control_->eventTable().byName(name)) {
    const auto it = handlers_.constFind(e->name);
    return it == handlers_.constEnd() ? QJSValue(QJSValue::NullValue) : *it;
  }
  return invoke(name, InvokeKind::PropertyGet, {});
}

// Assigning a function to an event stores it, and assigning anything else, such as null, removes
// it. Handlers are keyed by the table's spelling, which get and invokeEvent use too.
void ControlBridge::set(const QString& name, const QJSValue& value) {
  if (const auto* e = control_->eventTable().byName(name)) {
    if (value.isCallable())
      handlers_[e->name] = value;
    else
      handlers_.remove(e->name);
    // One subscription serves all events and starts with the first handler. It stays when handlers
    // are removed; invokeEvent then finds none and returns.
    if (!cookie_ && !handlers_.isEmpty()) {
      try {
        cookie_ = control_->eventSource().advise(this);
      } catch (const ComError& err) {
        host_->engine().throwError(QJSValue::GenericError, err.description());
      }
    }
    return;
  }
  invoke(name, InvokeKind::PropertyPut, {toVariant(value)});
}

bool ControlBridge::supportsInterface(const zvo::com::Guid& iid) const {
  return iid == control_->eventSource().interfaceId();
}

// The control calls this with its event's arguments. Unknown ids and events without a handler
// leave args untouched. A numeric result is written to each I2Ref argument, so a handler returning
// 0 sets it to 0.
void ControlBridge::invokeEvent(int dispid, std::vector<Variant>& args) {
  const auto* e = control_->eventTable().byId(dispid);
  if (!e) return;
  const auto it = handlers_.constFind(e->name);
  if (it == handlers_.constEnd()) return;
  QJSValueList jsArgs;
  for (const Variant& a : args) jsArgs << fromVariant(host_->engine(), a);
  // A copy, since the handler may replace or clear its own entry while it runs, which would leave
  // the iterator dangling.
  QJSValue fn = *it;
  const QJSValue result = fn.call(jsArgs);
  if (result.isError()) {
    host_->reportError(result);
    return;
  }
  // By-reference arguments: a handler returns the new value.
  for (size_t i = 0; i < e->params.size() && i < args.size(); ++i)
    if (e->params[i].kind == zvo::com::ParamKind::I2Ref && result.isNumber()) args[i] = toVariant(result);
}

// The host owns its timers' keeper, so both go when the host does.
TimerHost::TimerHost(ScriptHost* host) : QObject(host), host_(host) {}

// Returns the id that stop takes. Ids count up from 1, so 0 stands for no timer: it is returned on
// failure, and the glue passes it when a script clears an undefined id.
int TimerHost::start(const QJSValue& callback, int ms, bool repeat, const QJSValue& args) {
  if (!callback.isCallable()) {
    host_->engine().throwError(QJSValue::TypeError, QStringLiteral("setTimeout needs a function"));
    return 0;
  }
  const int id = nextId_++;
  auto entry = std::make_shared<Entry>();
  entry->timer = std::make_unique<QTimer>();
  entry->callback = callback;
  entry->args = args;
  entry->timer->setSingleShot(!repeat);
  entry->timer->setInterval(std::max(0, ms));
  connect(entry->timer.get(), &QTimer::timeout, this, [this, id, repeat] {
    const auto found = timers_.constFind(id);
    if (found == timers_.constEnd()) return;
    std::shared_ptr<Entry> e = *found;  // keep alive while the callback runs
    if (!repeat) {
      // Said before the callback runs: what it opens must know that this timer is spent.
      timers_.remove(id);
      emit host_->timersChanged();
    }
    QJSValueList list;
    // The arguments are the script's own array, read again at each firing.
    const int n = e->args.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i) list << e->args.property(i);
    const QJSValue r = e->callback.call(list);
    if (r.isError()) host_->reportError(r);
    emit host_->idleCheck();
  });
  entry->timer->start();
  timers_.insert(id, entry);
  emit host_->timersChanged();
  return id;
}

// An unknown or spent id changes nothing and signals nothing. A repeating timer may stop itself
// from its callback, as the running lambda still holds the entry.
void TimerHost::stop(int id) {
  if (!timers_.remove(id)) return;
  emit host_->timersChanged();
  emit host_->idleCheck();
}

bool PageSite::hasPendingScript() const { return host_ && host_->timersPending(); }

void ConsoleHost::write(int stream, const QString& text) {
  std::FILE* out = stream == 2 ? stderr : stdout;
  std::fprintf(out, "%s\n", qUtf8Printable(text));
  // Flushed per line, so output shows at once even when it goes to a pipe.
  std::fflush(out);
}

ScriptHost::ScriptHost(zvo::com::ActiveControl* control, const QString& objectName)
    : bridge_(new ControlBridge(this, control)), timers_(new TimerHost(this)), console_(new ConsoleHost) {
  console_->setParent(this);
  QJSValue glue = engine_.evaluate(QString::fromUtf8(kGlue), QString::fromLatin1(kGlueName));
  glue_ = glue.call({engine_.newQObject(bridge_), engine_.newQObject(timers_), engine_.newQObject(console_),
                     QJSValue(objectName)});
  const QJSValue& made = glue_;
  // newQObject would hand ownership to the engine; these belong to the host.
  QJSEngine::setObjectOwnership(bridge_, QJSEngine::CppOwnership);
  QJSEngine::setObjectOwnership(timers_, QJSEngine::CppOwnership);
  QJSEngine::setObjectOwnership(console_, QJSEngine::CppOwnership);
  QJSValue global = engine_.globalObject();
  global.setProperty(objectName, made.property(QStringLiteral("control")));
  // These names must match the keys of the object the glue returns.
  for (const char* name : {"console", "setTimeout", "setInterval", "clearTimeout", "clearInterval"})
    global.setProperty(QString::fromLatin1(name), made.property(QString::fromLatin1(name)));
}

ScriptHost::~ScriptHost() {
  // They hold the script's values (handlers, timer callbacks): they go before the engine does.
  delete timers_;
  // Left to Qt's parent and child clean-up, these objects would go in the QObject base destructor,
  // after the engine_ member was already destroyed.
  delete bridge_;
  delete console_;
}

void ScriptHost::setHostFacts(bool headless) {
  QJSValue facts = engine_.newObject();
  facts.setProperty(QStringLiteral("headless"), headless);
  engine_.globalObject().setProperty(QStringLiteral("host"), facts);
}

// True means only that the script's top level ran through. An error in a handler or timer is
// recorded in failed_ instead, so callers check failed() as well.
bool ScriptHost::evaluate(const QString& code, const QString& fileName) {
  const QJSValue r = engine_.evaluate(code, fileName, 1);
  if (r.isError()) {
    reportError(r);
    return false;
  }
  return true;
}

void ScriptHost::reportError(const QJSValue& error) {
  QString file = error.property(QStringLiteral("fileName")).toString();
  int line = error.property(QStringLiteral("lineNumber")).toInt();
  // A member's error is raised inside the host's glue; report the script's line that called it.
  static const QRegularExpression frame(QStringLiteral("^[^@]*@(.*):(\\d+)$"));
  for (const QString& f : error.property(QStringLiteral("stack")).toString().split(QLatin1Char('\n'))) {
    const auto m = frame.match(f);
    if (!m.hasMatch() || m.captured(1).contains(QLatin1String(kGlueName))) continue;
    file = m.captured(1);
    line = m.captured(2).toInt();
    break;
  }
  const QUrl url(file);
  if (url.isLocalFile()) file = url.toLocalFile();
  std::fprintf(stderr, "%s:%d: %s\n", qUtf8Printable(file), line, qUtf8Printable(error.toString()));
  std::fflush(stderr);
  failed_ = true;
  emit fatalError();
}
