#pragma once

#include <QString>

// What the program calls itself in captions, the About box and --version.
namespace Product {
inline QString ShortName() { return QStringLiteral("Plotforge"); }
inline QString LongName() { return QStringLiteral("Interactive Image Map Editor"); }
inline QString Label() { return QStringLiteral("Plotforge Desktop"); }
inline QString Version() { return QStringLiteral(PF_VERSION); }

// "%s - %s ( %s v%s )", and with a project " - [ path ]" ("Untitled" for a new project).
inline QString Caption() {
  return QStringLiteral("%1 - %2 ( %3 v%4 )").arg(ShortName(), LongName(), Label(), Version());
}
inline QString Caption(const QString& project) {
  return Caption() + QStringLiteral(" - [ %1 ]").arg(project);
}
}  // namespace Product
