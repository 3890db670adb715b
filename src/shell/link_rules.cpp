/*
 * Decides whether a link clicked on the map is opened, returning the target to open together with
 * a message. DecideLinkToOpen first cleans the text the way a browser does and finds its scheme.
 * Web and FTP addresses are normalised through QUrl, and mailto and tel links need a non-blank
 * path. File links and scheme-less paths open only when they resolve to an existing file inside a
 * project folder, and every other scheme is refused. Scheme-less text that is not path-like is
 * treated as a web address.
 */
#include "shell/link_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

bool IsAsciiAlpha(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// What a browser does before it parses an address.
QString BrowserCleaned(const QString& link) {
  qsizetype first = 0, last = link.size();
  while (first < last && link[first].unicode() <= 0x20) ++first;
  while (last > first && link[last - 1].unicode() <= 0x20) --last;
  QString cleaned;
  cleaned.reserve(last - first);
  for (qsizetype i = first; i < last; ++i) {
    const char16_t c = link[i].unicode();
    if (c != u'\t' && c != u'\n' && c != u'\r') cleaned.append(link[i]);
  }
  return cleaned;
}

// The scheme as a browser finds it: a letter, then letters, digits, "+", "-" or ".", then
// ":". Empty when there is none.
QString SchemeOf(const QString& text) {
  if (text.isEmpty() || !IsAsciiAlpha(text[0])) return QString();
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char(':')) return text.left(i).toLower();
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != QLatin1Char('+') && c != QLatin1Char('-') &&
        c != QLatin1Char('.'))
      return QString();
  }
  // Text with no colon at all has no scheme.
  return QString();
}

// "www.example.com:8080/page" and "localhost:3000": a host and port typed without scheme,
// which a browser would misread as a scheme of their own.
bool IsHostAndPort(const QString& text, const QString& scheme) {
  // Only a would-be scheme containing a dot, or exactly localhost, can be a host, so "mailto:123"
  // keeps its scheme.
  if (!scheme.contains(QLatin1Char('.')) && scheme != QLatin1String("localhost")) return false;
  qsizetype i = scheme.size() + 1;
  const qsizetype digitsStart = i;
  while (i < text.size() && IsAsciiDigit(text[i])) ++i;
  return i > digitsStart && (i == text.size() || text[i] == QLatin1Char('/') || text[i] == QLatin1Char('?') ||
                             text[i] == QLatin1Char('#'));
}

// The existing file's real path when it lies inside one of the folders, else empty.
QString FileInsideFolders(const QString& path, const QStringList& folders) {
  const QFileInfo info(path);
  if (!info.isFile()) return QString();
  // canonicalFilePath resolves links and "..", so the prefix test below is made on the real
  // location.
  const QString real = info.canonicalFilePath();
  if (real.isEmpty()) return QString();
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty()) continue;
    // The trailing slash stops "/proj" from matching "/project2/file".
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    if (real.startsWith(base)) return real;
  }
  return QString();
}

TktLinkDecision Opened(const QString& target, const QString& shown) {
  return {true, target, QStringLiteral("Opening %1").arg(shown)};
}
TktLinkDecision Refused(const QString& why) { return {false, QString(), why}; }

// A web or FTP address. Like a browser, "http:example.com", "http:/\\example.com" and
// "http://example.com" are the same address.
TktLinkDecision WebAddress(const QString& scheme, const QString& text) {
  QString rest = text.mid(scheme.size() + 1);
  rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  qsizetype slashes = 0;
  while (slashes < rest.size() && rest[slashes] == QLatin1Char('/')) ++slashes;
  const QUrl url(scheme + QStringLiteral("://") + rest.mid(slashes), QUrl::TolerantMode);
  if (!url.isValid() || url.host().isEmpty())
    return Refused(QStringLiteral("Not opened: \"%1\" is no valid address.").arg(text));
  // The encoded form is what gets opened; the readable display form goes into the message.
  return Opened(QString::fromLatin1(url.toEncoded()), url.toDisplayString());
}

TktLinkDecision NotProjectFile(const QString& shown) {
  return Refused(QStringLiteral("Not opened: %1 is no file of this project.").arg(shown));
}

TktLinkDecision ProjectFile(const QString& path, const QString& shown, const QStringList& folders) {
  const QString file = FileInsideFolders(path, folders);
  if (file.isEmpty()) return NotProjectFile(shown);
  return Opened(file, QFileInfo(file).fileName());
}

}  // namespace

TktLinkDecision DecideLinkToOpen(const QString& link, const QStringList& projectFolders) {
  const QString text = BrowserCleaned(link);
  if (text.isEmpty()) return Refused(QStringLiteral("Not opened: the link is empty."));
  QString scheme = SchemeOf(text);
  if (!scheme.isEmpty() && IsHostAndPort(text, scheme)) scheme.clear();

  if (scheme.isEmpty()) {
    // A protocol-relative "//host/page" is opened as http.
    if (text.startsWith(QLatin1String("//"))) return WebAddress(QStringLiteral("http"), QStringLiteral("http:") + text);
    // A path: absolute, or relative to the project's page folder; as typed or percent-encoded.
    if (!projectFolders.isEmpty()) {
      const QString path = QDir::isAbsolutePath(text) ? text : QDir(projectFolders.first()).filePath(text);
      // The typed form is tried first, then the percent-decoded one, so "my%20map.png" finds "my
      // map.png".
      for (const QString& candidate : {path, QUrl::fromPercentEncoding(path.toUtf8())}) {
        const QString file = FileInsideFolders(candidate, projectFolders);
        if (!file.isEmpty()) return Opened(file, QFileInfo(file).fileName());
      }
    }
    const QChar first = text[0];
    // Text that looks like a path but matched no project file is refused rather than sent to the
    // web.
    if (first == QLatin1Char('/') || first == QLatin1Char('\\') || first == QLatin1Char('.') ||
        first == QLatin1Char('~'))
      return NotProjectFile(text);
    return WebAddress(QStringLiteral("http"), QStringLiteral("http://") + text);
  }
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
    return WebAddress(scheme, text);
  if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) {
    const QUrl url(text, QUrl::TolerantMode);
    // A link with nothing after the colon, such as "mailto:", is refused.
    if (!url.isValid() || url.path().trimmed().isEmpty())
      return Refused(QStringLiteral("Not opened: \"%1\" is no valid address.").arg(text));
    return Opened(QString::fromLatin1(url.toEncoded()), url.toDisplayString());
  }
  if (scheme == QLatin1String("file")) {
    const QUrl url(text, QUrl::TolerantMode);
    const QString host = url.host();
    if (!url.isValid() || (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0))
      return NotProjectFile(text);
    // The decoded path must still name an existing file inside a project folder.
    return ProjectFile(url.path(QUrl::FullyDecoded), text, projectFolders);
  }
  return Refused(QStringLiteral("Not opened: links of the kind \"%1:\" are not opened from the map.").arg(scheme));
}
