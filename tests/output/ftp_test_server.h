#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Real FTP servers on 127.0.0.1 for the upload tests, each in its own temporary folder and on a
// free port, stopped when the object goes.
class TktTestFtpServer {
 public:
  enum class Kind { Pyftpdlib, Vsftpd };
  struct Options {
    Kind kind = Kind::Pyftpdlib;
    bool tls = false;          // pyftpdlib: offer AUTH TLS with a certificate made for the test
    qint64 dropAfter = 0;      // pyftpdlib: go away after this many bytes of one upload
    // Faults a well-behaved server never shows (pyftpdlib):
    qint64 keepBytes = -1;     // keep only this many bytes of each upload, and answer 226 all the same
    bool noSize = false;       // refuse SIZE; sizes only in the listing
    qint64 listingBytes = 0;   // LIST and NLST answer with this many bytes of made-up names
    bool foldCase = false;     // names found in any letter case, as on a Windows server
    bool mute = false;         // connections taken but never greeted
  };

  TktTestFtpServer() = default;
  ~TktTestFtpServer();

  // False (with Why()) when the server cannot run here; vsftpd needs root.
  bool Start(const Options& options);
  QString Why() const { return m_why; }

  int Port() const { return m_port; }
  QString User() const;
  QString Password() const;
  // The folder to upload into, as the server names it ("/" or "/incoming/").
  QString UploadFolder() const;
  // Where that folder lies on this machine.
  QString UploadPath() const;
  // The certificate file to trust (TLS servers).
  QString CaFile() const { return m_cert; }
  // Makes a folder in the upload folder as the server would have made it.
  bool MakeRemoteFolder(const QString& relative) const;

 private:
  bool StartPyftpdlib(const Options& options);
  bool StartVsftpd();
  bool MakeCertificate();

  Options m_options;
  QTemporaryDir m_dir;
  std::unique_ptr<QProcess> m_process;
  int m_port = 0;
  QString m_cert;
  QString m_why;
};

// Python with pyftpdlib (Debian's, even where another python3 comes first in PATH).
QString TestPython();
// Every file below a folder with its bytes, for comparing trees ("a/b.txt" -> content).
QMap<QString, QByteArray> ReadTree(const QString& root);
// Writes a file (and its folders).
bool WriteTestFile(const QString& path, const QByteArray& content);
