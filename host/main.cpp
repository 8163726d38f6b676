// zelvo: the host program. It plays the part of the page that holds the
// control: it creates the control through the library's class factory, gives
// it the document address and runs a script against it.
#include <QApplication>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "platform/com/ClassFactory.h"
#include "control/ZelvoModule.h"
#include "platform/gdi/FontSubstitutes.h"
#include "platform/ui/MessageService.h"
#include "ScriptHost.h"
#include "control/ZvoxTLB.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: zelvo run SCRIPT.js [--page URL] [--object NAME] [--headless] [--answer yes|no]\n"
               "       zelvo register [--user]\n"
               "       zelvo unregister [--user]\n");
}

// An empty variable counts as no display, just as an unset one does.
bool hasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

// Returns the process exit code: 0 when the entry point reports 0, otherwise 1. Only the per-user
// case goes through DllInstall, which takes the choice as text.
int registration(bool install, bool perUser) {
  int32_t hr;
  if (perUser)
    hr = DllInstall(install ? 1 : 0, u"user");
  else
    hr = install ? DllRegisterServer() : DllUnregisterServer();
  if (hr != 0) {
    std::fprintf(stderr, "zelvo: %s failed (0x%08X)\n", install ? "register" : "unregister", static_cast<unsigned>(hr));
    return 1;
  }
  return 0;
}

struct RunOptions {
  QString script, page, object = QStringLiteral("ZELVO");
  bool headless = false;
  bool answer = false;
};

// Exit codes: 2 when the script file or the control's class cannot be had, 1 when the script
// failed, otherwise what the event loop returned.
int run(int argc, char** argv, const RunOptions& opt) {
  // Qt chooses its platform plugin while QApplication is constructed, so the variable must be set
  // before that.
  if (opt.headless) qputenv("QT_QPA_PLATFORM", "offscreen");
  zvo::gdi::installFontSubstitutes();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zelvo"));
  // Closing the window must not end the run while script timers are pending; finishIfIdle decides
  // instead.
  QApplication::setQuitOnLastWindowClosed(false);
  if (opt.headless) zvo::ui::setMessageService(std::make_unique<zvo::ui::HeadlessMessageService>(opt.answer));

  QFile file(opt.script);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "zelvo: cannot read %s: %s\n", qUtf8Printable(opt.script), qUtf8Printable(file.errorString()));
    return 2;
  }
  const QString code = QString::fromUtf8(file.readAll());
  const QString absolute = QFileInfo(opt.script).absoluteFilePath();

  void* factoryPtr = nullptr;
  const int32_t hr = DllGetClassObject(&zvox::CLASS_ZelvoX, &zvo::com::kIID_IClassFactory, &factoryPtr);
  if (hr != 0 || !factoryPtr) {
    std::fprintf(stderr, "zelvo: the control's class is not available (0x%08X)\n", static_cast<unsigned>(hr));
    return 2;
  }
  auto* factory = static_cast<zvo::com::ClassFactory*>(factoryPtr);

  // The host window, shown only where a person can see it.
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(QStringLiteral("Zelvo - ") + QFileInfo(opt.script).fileName());
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);

  std::unique_ptr<zvo::com::ActiveControl> control = factory->createInstance();
  // Without --page the script's own file URL serves as the document address.
  PageSite site(opt.page.isEmpty() ? QUrl::fromLocalFile(absolute).toString() : opt.page, opt.headless);
  control->setClientSite(&site);
  layout->addWidget(control->surface());
  // The control has no size hint of its own: without a size the window would
  // be empty, and a window of no size is never mapped.
  window->resize(control->surface()->size());
  if (!opt.headless) window->show();

  int status = 0;
  {
    // The inner block destroys the host before the control, because the bridge's destructor still
    // calls the control's event source.
    ScriptHost host(control.get(), opt.object);
    host.setHostFacts(opt.headless);
    // The control's modal windows learn whether the script can still act on them.
    site.setScript(&host);
    // Declared after host, so it runs first at the end of the block: the site drops its pointer
    // before the host is destroyed.
    const auto forget = qScopeGuard([&] {
      site.setScript(nullptr);
      control->siteStateChanged();
    });
    QObject::connect(&host, &ScriptHost::timersChanged, &app, [&] { control->siteStateChanged(); });
    // The run goes on as long as a timer is pending or, with a display, the window is open.
    // Whichever ends last must trigger this check again.
    auto finishIfIdle = [&] {
      if (host.timersPending()) return;
      if (!opt.headless && window->isVisible()) return;
      app.quit();
    };
    // Queued, because the signal comes from inside a timer's callback or a script's call; the
    // check then runs after that code has returned.
    QObject::connect(&host, &ScriptHost::idleCheck, &app, finishIfIdle, Qt::QueuedConnection);
    // A handler can fail while evaluate is still running, before the event loop starts, when a
    // direct exit would have no effect. The queued call waits for exec.
    QObject::connect(&host, &ScriptHost::fatalError, &app, [&] { app.exit(1); }, Qt::QueuedConnection);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, finishIfIdle);

    if (!host.evaluate(code, absolute)) {
      status = 1;
    } else {
      // Covers a script that starts no timers, for which no idleCheck would come. Posted to the
      // loop, since quit before exec is ignored.
      QTimer::singleShot(0, &app, finishIfIdle);
      status = app.exec();
      // A quit may reach the loop before the queued exit(1), so the flag has the last word.
      if (host.failed()) status = 1;
    }
  }
  // The control goes before the window that holds its surface.
  control->surface()->setParent(nullptr);
  // Reset by hand while site still exists: at scope exit site, declared later, would go before the
  // control that points to it.
  control.reset();
  window.reset();
  return status;
}

}  // namespace

// Parses the command line. Wrong usage prints the help and returns 2; register and unregister
// finish without starting Qt's application.
int main(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  const QString command = QString::fromLocal8Bit(argv[1]);
  if (command == QLatin1String("register") || command == QLatin1String("unregister")) {
    const bool perUser = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("--user");
    return registration(command == QLatin1String("register"), perUser);
  }
  if (command != QLatin1String("run") || argc < 3) {
    usage();
    return 2;
  }
  RunOptions opt;
  // Without a display the run is headless even if the option is not given.
  opt.headless = !hasDisplay();
  for (int i = 2; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    // Takes the value after an option and moves i past it, so the loop does not read it as an
    // argument. A missing value ends the program with 2.
    auto next = [&]() -> QString {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return QString::fromLocal8Bit(argv[++i]);
    };
    if (a == QLatin1String("--page"))
      opt.page = next();
    else if (a == QLatin1String("--object"))
      opt.object = next();
    else if (a == QLatin1String("--headless"))
      opt.headless = true;
    else if (a == QLatin1String("--answer"))
      opt.answer = next().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    else if (opt.script.isEmpty() && !a.startsWith(QLatin1String("--")))
      opt.script = a;
    else {
      usage();
      return 2;
    }
  }
  if (opt.script.isEmpty()) {
    usage();
    return 2;
  }
  return run(argc, argv, opt);
}
