// The folder picker keeps to its root's subtree and answers the chosen folder without a final
// separator.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/ui/browse_folder.h"

namespace {
// Runs `act` on the picker once it is open (inside its modal loop).
void WhenPickerOpens(std::function<void(QFileDialog&)> act) {
  // A modal dialog blocks the caller, so a parentless timer polls every 10 ms from inside its
  // event loop for a visible QFileDialog. It stops and schedules its own deletion before calling
  // act, so act runs only once.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      act(*dialog);
      return;
    }
  });
  timer->start();
}

// Makes paths absolute and cleaned, dropping trailing slashes and resolving '.' and '..', so paths
// compare equal however they were written.
QString Clean(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }
}  // namespace

class TestBrowseFolder : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_root = Clean(m_tmp.path() + QStringLiteral("/root"));
    // rootX shares the root's name as a prefix, which catches a check that compares plain strings;
    // elsewhere lies outside the root.
    for (const char* folder : {"root/inside/deeper", "rootX", "elsewhere"})
      QVERIFY(QDir().mkpath(m_tmp.path() + QLatin1Char('/') + QLatin1String(folder)));
  }
  // An empty chooser restores the real picker, so one test's fake does not leak into the next.
  void cleanup() { SetFolderChooser({}); }

  void answersWithinTheRoot_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");    // in
    QTest::addColumn<QString>("start");   // where the picker opens
    QTest::addColumn<QString>("answer");  // what the user chooses
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");  // path afterwards
    // Each @root is replaced in the test itself; t is the cleaned temporary folder.
    const QString t = Clean(m_tmp.path());
    QTest::newRow("no root, any folder") << "" << "" << "" << t + "/elsewhere/" << true << t + "/elsewhere";
    QTest::newRow("root: opens there") << "@root" << "" << "@root" << "@root/inside" << true << "@root/inside";
    QTest::newRow("root: path inside preselected") << "@root" << "@root/inside/" << "@root/inside/"
                                                   << "@root/inside/deeper/" << true << "@root/inside/deeper";
    QTest::newRow("root: path outside is not preselected") << "@root" << t + "/elsewhere" << "@root"
                                                           << "@root" << true << "@root";
    QTest::newRow("root: answer outside refused") << "@root" << "@root/inside" << "@root/inside"
                                                  << t + "/elsewhere" << false << "@root/inside";
    QTest::newRow("root: sibling with a longer name refused") << "@root" << "" << "@root" << t + "/rootX"
                                                              << false << "";
    QTest::newRow("root: climbing out refused") << "@root" << "" << "@root" << "@root/inside/../.." << false << "";
    QTest::newRow("missing path cleared") << "@root" << "@root/gone" << "@root" << "" << false << "";
    QTest::newRow("cancel keeps the path") << "" << t + "/elsewhere" << t + "/elsewhere" << "" << false
                                           << t + "/elsewhere";
  }
  void answersWithinTheRoot() {
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(QString, start);
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    for (QString* s : {&root, &path, &start, &answer, &result}) s->replace(QStringLiteral("@root"), m_root);
    QString startedAt;
    // The fake picker records where it was opened and returns the row's answer; an empty answer
    // acts as cancel.
    SetFolderChooser([&](QWidget*, const QString&, const QString& from) {
      startedAt = from;
      return answer;
    });
    QCOMPARE(BrowseForFolder(nullptr, QStringLiteral("Pick"), root, path), ok);
    // Empty start points are compared as '.', so both sides go through Clean the same way.
    QCOMPARE(Clean(startedAt.isEmpty() ? QStringLiteral(".") : startedAt),
             Clean(start.isEmpty() ? QStringLiteral(".") : start));
    QCOMPARE(path, result);
    // No result ends in a separator, except the filesystem root itself.
    QVERIFY(!path.endsWith(QLatin1Char('/')) || path == QLatin1String("/"));
  }

  // The real picker: it opens on the root and refuses a folder outside it.
  void pickerKeepsToItsRoot() {
    QString seenDirectory, afterOutside;
    bool stayedOpen = false;
    // First accept a folder outside the root: the picker must stay open and go back to the root.
    // Then choose inside/deeper and accept again, which must close it.
    WhenPickerOpens([&](QFileDialog& dialog) {
      seenDirectory = Clean(dialog.directory().absolutePath());
      dialog.selectFile(Clean(m_tmp.path() + QStringLiteral("/elsewhere")));
      static_cast<QDialog&>(dialog).accept();
      stayedOpen = dialog.isVisible();
      afterOutside = Clean(dialog.directory().absolutePath());
      dialog.setDirectory(m_root + QStringLiteral("/inside"));
      dialog.selectFile(m_root + QStringLiteral("/inside/deeper"));
      static_cast<QDialog&>(dialog).accept();
    });
    QString path;
    QVERIFY(BrowseForFolder(nullptr, QStringLiteral("Pick"), m_root, path));
    QCOMPARE(seenDirectory, m_root);
    QVERIFY2(stayedOpen, "a folder outside the root was accepted");
    QCOMPARE(afterOutside, m_root);
    QCOMPARE(path, m_root + QStringLiteral("/inside/deeper"));
  }

 private:
  QTemporaryDir m_tmp;
  QString m_root;
};

QTEST_MAIN(TestBrowseFolder)
#include "test_browse_folder.moc"
