#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

// Sub-commands of plotforge-cli. Each lives in its own file and registers itself with a
// static CliRegistration, so adding a command never touches main().
struct CliCommand {
  QString name;     // first word on the command line, e.g. "datafile"
  QString usage;    // one line per form, shown by --help
  // Receives the arguments after the command word; returns the exit status.
  std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)> run;
  // The command drives the embedded browser: it needs the widget application and Qt WebEngine.
  bool needsBrowser = false;
  // What the command does, its options and exit codes; shown by "<command> --help" below
  // the usage lines.
  QString details;
};

// "plotforge-cli <command> --help": the usage lines and the details of one command.
void PrintCommandHelp(const CliCommand& command, QTextStream& out);

// The registered command of that name, or null.
const CliCommand* FindCliCommand(const QString& name);

std::vector<CliCommand>& CliCommands();

struct CliRegistration {
  explicit CliRegistration(CliCommand command) { CliCommands().push_back(std::move(command)); }
};
