#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// One entry of a remote folder as the upload window shows it.
struct TktFtpListEntry {
  QString Name;        // as shown (decoded, trimmed)
  QByteArray RawName;  // the bytes the server sent, for commands that name the entry
  bool IsDirectory = false;
  qint64 Size = -1;    // bytes, for files whose line gives them; -1 when unknown
};

enum class TktFtpListingStyle { Unix, Dos };

// Splits a listing at line ends (LF with or without CR), before any decoding, so that bytes of
// a non-UTF-8 name are never taken for line breaks. One final CR per line is dropped.
QList<QByteArray> SplitFtpListingLines(const QByteArray& data);

// A server's names are UTF-8 when they decode as such; anything else is kept byte for byte
// (Latin-1), so that the raw bytes can still be sent back.
QString DecodeFtpName(const QByteArray& raw);

// Unix when any of "r", "w" or "x" occurs in the first 10 characters of the first line.
TktFtpListingStyle DetectFtpListingStyle(const QByteArray& firstLine);

// One line in the given style; false when the line names nothing (no name, ".", "..").
bool ParseFtpListingLine(const QByteArray& line, TktFtpListingStyle style, TktFtpListEntry& entry);

// A whole LIST answer: the style from its first line, one entry per line that names something,
// folders first (the order within folders and within files is the server's).
std::vector<TktFtpListEntry> ParseFtpListing(const QByteArray& data);

// An NLST answer: the names, without "." and "..", each without a leading path.
QList<QByteArray> ParseFtpNameList(const QByteArray& data);
