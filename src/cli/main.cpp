#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "cli/cli_command.h"
#include "shell/product.h"

std::vector<CliCommand>& CliCommands() {
  static std::vector<CliCommand> commands;
  return commands;
}

namespace {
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
  out << "\nOptions:\n  --help      show this help\n  --version   show the version\n";
}
}  // namespace

int main(int argc, char* argv[]) {
  // Pictures and fonts need a GUI application object, but never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("plotforge-cli"));
  QGuiApplication::setApplicationVersion(Product::Version());

  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = QGuiApplication::arguments().mid(1);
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
  for (const CliCommand& c : CliCommands()) {
    if (c.name == name) return c.run(args, out, err);
  }
  err << "plotforge-cli: unknown command \"" << name << "\" (see --help)\n";
  return 2;
}
