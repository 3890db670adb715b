/*
 * Text-only rules for the FTP upload: normalising the remote folder, reading and checking ports,
 * and building and adjusting the address shown for the uploaded page.
 */
#include "output/ftp_address.h"

QString NormaliseRemoteFolder(const QString& folder) {
  QString dir = folder;
  dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // maps\web becomes /maps/web/. An empty text becomes "/" here, so no second slash is appended.
  if (!dir.startsWith(QLatin1Char('/'))) dir.prepend(QLatin1Char('/'));
  if (!dir.endsWith(QLatin1Char('/'))) dir.append(QLatin1Char('/'));
  return dir;
}

int FtpPortNumber(const QString& portText, bool inRange) {
  bool ok = false;
  const int port = portText.trimmed().toInt(&ok);
  // " 2121 " gives 2121 and "abc" gives 21. 70000 gives 21 only when inRange is set.
  if (!ok) return 21;
  if (inRange && (port < 1 || port > 65535)) return 21;
  return port;
}

QString CheckFtpHost(const QString& host) {
  const QString lower = host.toLower();
  if (lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("ftp://")))
    return QStringLiteral("Please do not fill in any http:// or ftp:// in Ftp Host");
  return QString();
}

QString CheckFtpPort(const QString& portText) {
  bool ok = false;
  // Reading the text as 64 bits means a long number such as 99999999999 gets the range message,
  // not the not-a-number one.
  const qlonglong port = portText.trimmed().toLongLong(&ok);
  if (!ok) return QStringLiteral("This is not a valid ftp port number");
  if (port < 1 || port > 65535) return QStringLiteral("The ftp port should be a number in between 1 - 65535");
  return QString();
}

QString TktPublishAddress::Default(const QString& host, const QString& remoteFolder,
                                   const QString& pageName) {
  QString address = QStringLiteral("http://%1%2%3").arg(host, remoteFolder, QStringLiteral("index.html"));
  // The composed address names the uploaded page rather than "index.html".
  address = address.left(address.lastIndexOf(QLatin1Char('/')) + 1) + pageName;
  return address;
}

QString TktPublishAddress::Resolve(const QString& typed, const QString& defaultAddress) {
  if (typed.isEmpty() || typed == QLatin1String("http://")) return defaultAddress;
  const QString last = typed.mid(typed.lastIndexOf(QLatin1Char('/')) + 1);
  if (!last.contains(QLatin1Char('.')) && !typed.endsWith(QLatin1Char('/')))
    return typed + QLatin1Char('/');
  return typed;
}

QString TktPublishAddress::WithoutLoginDirectory(const QString& address, const QString& loginDirectory) {
  // Only a real folder is taken out, and only from the path: removing "/" (the usual login
  // directory) everywhere would leave no address at all.
  QString login = loginDirectory;
  while (login.endsWith(QLatin1Char('/'))) login.chop(1);
  if (login.isEmpty()) return address;
  if (!login.startsWith(QLatin1Char('/'))) login.prepend(QLatin1Char('/'));
  const int scheme = int(address.indexOf(QLatin1String("://")));
  // The path starts at the first "/" after "://", or at the first "/" when there is no scheme. An
  // address with no path is returned unchanged.
  const int pathStart = int(address.indexOf(QLatin1Char('/'), scheme < 0 ? 0 : scheme + 3));
  if (pathStart < 0) return address;
  const QString path = address.mid(pathStart);
  if (!path.startsWith(login + QLatin1Char('/'))) return address;
  return address.left(pathStart) + path.mid(login.size());
}
