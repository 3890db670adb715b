#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "cli/cli_command.h"
#include "shell/product.h"
#include "shell/runtime_dir.h"

std::vector<CliCommand>& CliCommands() {
  static std::vector<CliCommand> commands;
  return commands;
}

const CliCommand* FindCliCommand(const QString& name) {
  for (const CliCommand& c : CliCommands())
    if (c.name == name) return &c;
  return nullptr;
}

void PrintCommandHelp(const CliCommand& command, QTextStream& out) {
  const QStringList lines = command.usage.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i)
    out << (i == 0 ? "Usage: plotforge-cli " : "       plotforge-cli ") << lines[i] << "\n";
  if (!command.details.isEmpty()) {
    out << "\n" << command.details;
    if (!command.details.endsWith(QLatin1Char('\n'))) out << "\n";
  }
}

namespace {
// A command's own help is asked for by --help or -h anywhere among its arguments (before a
// "--" that ends the options).
bool AsksForHelp(const QStringList& args) {
  for (const QString& a : args) {
    if (a == QLatin1String("--")) return false;
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) return true;
  }
  return false;
}

void printHelp(QTextStream& out) {
  out << "Usage: plotforge-cli <command> [arguments]\n\n"
      << "Works on Plotforge project and data files without the editor's windows.\n\n"
      << "Commands:\n";
  auto commands = CliCommands();
  std::sort(commands.begin(), commands.end(),
            [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
  for (const CliCommand& c : commands) {
    for (const QString& line : c.usage.split(QLatin1Char('\n')))
      out << "  plotforge-cli " << line << "\n";
  }
  out << "\nOptions:\n  --help      show this help\n  --version   show the version\n"
      << "\nplotforge-cli <command> --help (or plotforge-cli help <command>) describes one command.\n";
}
}  // namespace

int main(int argc, char* argv[]) {
  // Without a desktop session Qt would warn about the missing runtime folder on every run.
  EnsureRuntimeDir();
  // Pictures and fonts need a GUI application object, but never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const CliCommand* wanted = argc > 1 ? FindCliCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
  QStringList rawArgs;
  for (int i = 2; i < argc; ++i) rawArgs << QString::fromLocal8Bit(argv[i]);
  std::unique_ptr<QGuiApplication> application;
  // Help needs no browser: a command's help never starts Qt WebEngine.
  if (wanted && wanted->needsBrowser && !(AsksForHelp(rawArgs) && !wanted->details.isEmpty())) {
    // As in the editor: Chromium refuses root with its sandbox, and the browser shares GL
    // contexts with the application, which must be said before the application exists. The
    // pages it shows are our own local ones.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
      qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false;js=false");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    application = std::make_unique<QApplication>(argc, argv);
  } else {
    application = std::make_unique<QGuiApplication>(argc, argv);
  }
  QGuiApplication& app = *application;
  Q_UNUSED(app);
  QGuiApplication::setApplicationName(QStringLiteral("plotforge-cli"));
  QGuiApplication::setApplicationVersion(Product::Version());

  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = QGuiApplication::arguments().mid(1);
  if (args.size() == 2 && args.first() == QLatin1String("help")) {
    if (const CliCommand* c = FindCliCommand(args[1])) {
      if (c->details.isEmpty()) return c->run({QStringLiteral("--help")}, out, err);
      PrintCommandHelp(*c, out);
      return 0;
    }
    err << "plotforge-cli: unknown command \"" << args[1] << "\" (see --help)\n";
    return 2;
  }
  if (args.isEmpty() || args.first() == QLatin1String("--help") ||
      args.first() == QLatin1String("-h") || args.first() == QLatin1String("help")) {
    printHelp(out);
    return args.isEmpty() ? 2 : 0;
  }
  if (args.first() == QLatin1String("--version")) {
    out << "plotforge-cli " << Product::Version() << "\n";
    return 0;
  }
  const QString name = args.takeFirst();
  if (const CliCommand* c = FindCliCommand(name)) {
    // A command without details of its own explains itself when it runs.
    if (AsksForHelp(args) && !c->details.isEmpty()) {
      PrintCommandHelp(*c, out);
      return 0;
    }
    return c->run(args, out, err);
  }
  err << "plotforge-cli: unknown command \"" << name << "\" (see --help)\n";
  return 2;
}
