// The About box names the program, its version and every library with its licence.
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include "creation/frm_about.h"
#include "shell/localization.h"
#include "shell/product.h"

class AboutBoxTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Compared against the Product accessors, so the test holds for whatever name and version the
  // build sets.
  void namesProgramAndVersion() {
    TfrmAbout about;
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lbProductName"))->text(),
             Product::ShortName());
    QVERIFY(about.findChild<QLabel*>(QStringLiteral("lbVersion"))->text().contains(
        Product::Version()));
  }

  // The same, against the texts themselves: the version is the one the build declares.
  void showsTheProgramsOwnTexts() {
    // PF_SOURCE_DIR is defined at compile time; the version is read from the project() declaration
    // of the build file, where capture 1 holds the dotted number, for example "2.4.1".
    QFile build(QStringLiteral(PF_SOURCE_DIR "/CMakeLists.txt"));
    QVERIFY(build.open(QIODevice::ReadOnly));
    const QRegularExpression declared(QStringLiteral("project\\(Plotforge\\s+VERSION\\s+([0-9.]+)"));
    const QRegularExpressionMatch match = declared.match(QString::fromUtf8(build.readAll()));
    QVERIFY(match.hasMatch());
    TfrmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Plotforge"));
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lbProductName"))->text(), QStringLiteral("Plotforge"));
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lbLongName"))->text(),
             QStringLiteral("Interactive Image Map Editor"));
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(),
             QStringLiteral("Version ") + match.captured(1));
  }

  // Each row pairs the line the box must show for a library with the licence text expected near
  // it.
  void listsEveryLibraryWithItsLicence_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("licence");
    QTest::newRow("qt") << "Qt 6" << "LGPL v3";
    QTest::newRow("webengine") << "Qt WebEngine / Chromium" << "BSD-3-Clause";
    QTest::newRow("leaflet") << "Leaflet" << "BSD-2-Clause";
    QTest::newRow("geoman") << "Leaflet-Geoman (free)" << "MIT";
    QTest::newRow("rapidjson") << "RapidJSON" << "MIT";
    QTest::newRow("libzip") << "libzip" << "BSD-3-Clause";
    QTest::newRow("curl") << "libcurl" << "curl licence";
    QTest::newRow("shapelib") << "shapelib" << "MIT or LGPL";
    QTest::newRow("giflib") << "giflib" << "MIT";
    QTest::newRow("qtkeychain") << "QtKeychain" << "BSD-3-Clause";
    QTest::newRow("httplib") << "cpp-httplib" << "MIT";
  }
  void listsEveryLibraryWithItsLicence() {
    QFETCH(QString, library);
    QFETCH(QString, licence);
    TfrmAbout about;
    const QString shown =
        about.findChild<QTextBrowser*>(QStringLiteral("mmoLibraries"))->toPlainText();
    // The licence must stand on the library's own row, not merely somewhere in the box.
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // indexOf needs a whole line equal to the library text, so a name that only appears inside
    // another line is not found.
    const int row = lines.indexOf(library);
    QVERIFY2(row >= 0, qPrintable(library));
    // The library's line and the two after it are joined, so the licence may stand up to two lines
    // below the name.
    QVERIFY2(lines.mid(row, 3).join(QLatin1Char(' ')).contains(licence), qPrintable(shown));
  }

  void translatesItselfWhenShown() {
    QTemporaryDir folder;
    QFile f(folder.filePath(QStringLiteral("Language.xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The single key addresses Application.frmAbout.bbOK.Caption, so the dialog must be named
    // "frmAbout" and its button "bbOK".
    f.write("<Localization Language=\"Test\"><Application><frmAbout><bbOK><Caption>"
            "<![CDATA[Fertig]]></Caption></bbOK></frmAbout></Application></Localization>");
    f.close();
    QVERIFY(Localization().LoadLanguage(f.fileName()));
    TfrmAbout about;
    about.show();
    // The engine is cleared before the check, so the text must already have been written at show
    // time; this also leaves no test language for the tests that follow.
    Localization().Clear();
    QCOMPARE(about.findChild<QPushButton*>(QStringLiteral("bbOK"))->text(),
             QStringLiteral("Fertig"));
  }

  void okCloses() {
    TfrmAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // A screenshot is saved only when PF_GRAB_DIR is set, and the test does not depend on it.
    if (!qEnvironmentVariableIsEmpty("PF_GRAB_DIR"))
      about.grab().save(qEnvironmentVariable("PF_GRAB_DIR") + QStringLiteral("/about.png"));
    QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
