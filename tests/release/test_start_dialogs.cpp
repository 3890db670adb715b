// The start dialogs with what users really pick: pictures the loader cannot read keep the New
// dialog open with a message that names the file; Help shows the user guide or says why not.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "creation/frm_wizard.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "wizard_test_support.h"

using namespace wizard_test;

namespace {
// Full path of a sample picture in the shared test data folder.
QString Shared(const char* name) { return QStringLiteral(PF_SHARED_DATA_DIR "/images/") + QLatin1String(name); }
}  // namespace

class TestStartDialogs : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir m_root;

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    // The folders are set up once under the temporary root and are shared by every test slot.
    UseFoldersWithSomeSamples(m_root.path());
  }
  // Clears any language loaded by messageIsTranslated, so later tests see the untranslated
  // messages.
  void cleanup() { Localization().Clear(); }

  // Four rows use broken samples from the shared data; the last two files are made in the
  // temporary root while the data is built: text under a .png name, and a file of zero bytes named
  // .gif.
  void unreadablePictureKeepsTheDialogOpen_data() {
    QTest::addColumn<QString>("picture");
    QTest::newRow("12-bit JPEG") << Shared("jpeg_12bit.jpg");
    QTest::newRow("PNG whose chunk claims 1 GiB") << Shared("png_huge_chunk_length.png");
    QTest::newRow("GIF frame of 86 million pixels") << Shared("gif_huge_dimensions.gif");
    QTest::newRow("JPEG cut short") << Shared("jpeg_truncated.jpg");
    QString notAPicture = m_root.path() + QStringLiteral("/notes, not a picture.png");
    QFile f(notAPicture);
    if (f.open(QIODevice::WriteOnly)) f.write("just some text\n");
    QTest::newRow("text named .png") << notAPicture;
    QString empty = m_root.path() + QStringLiteral("/empty.gif");
    QFile e(empty);
    if (e.open(QIODevice::WriteOnly)) e.close();
    QTest::newRow("empty file") << empty;
  }
  void unreadablePictureKeepsTheDialogOpen() {
    QFETCH(QString, picture);
    TfrmSelectCustomMap dialog(0);
    ScriptedChooser chooser;
    // The chooser answers the first browse with the unreadable picture and the second with a
    // readable one, so one dialog covers both refusal and recovery.
    chooser.answers = {picture, Shared("jpeg_progressive.jpg")};
    dialog.SetFileChooser(chooser.Fn());
    QStringList said;
    dialog.SetInformer([&](QWidget*, const QString& text) { said << text; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* browse = dialog.findChild<QPushButton*>(QStringLiteral("bbLoadCustom"));
    QVERIFY(browse);

    // The first click must produce exactly one message, leave the dialog visible with result 0,
    // and record no choice.
    browse->click();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].contains(picture), qPrintable(said[0]));  // names the file in full
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(dialog.Choice().Kind, TktStartKind::Nothing);

    // ... and another choice still works.
    browse->click();
    // The readable picture adds no message; it accepts the dialog and becomes the chosen picture.
    QCOMPARE(said.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Choice().Kind, TktStartKind::NewFromPicture);
    QCOMPARE(dialog.Choice().PicturePath, Shared("jpeg_progressive.jpg"));
  }

  // Odd pictures that the loader does read pass straight through.
  void readableOddPicturesAreTaken_data() {
    QTest::addColumn<QString>("picture");
    // Pictures in unusual formats (16-bit, interlaced, CMYK, rotated by Exif, animated) that the
    // loader still reads.
    for (const char* name : {"png_16bit_rgba.png", "png_interlaced_adam7_rgba8.png", "jpeg_cmyk.jpg",
                             "jpeg_exif_orientation6.jpg", "gif_animated_42frames.gif"})
      QTest::newRow(name) << Shared(name);
  }
  void readableOddPicturesAreTaken() {
    QFETCH(QString, picture);
    TfrmSelectCustomMap dialog(0);
    ScriptedChooser chooser;
    chooser.answers = {picture};
    dialog.SetFileChooser(chooser.Fn());
    QStringList said;
    dialog.SetInformer([&](QWidget*, const QString& text) { said << text; });
    // The dialog is never shown here, yet the click still accepts it with the picture as the
    // choice.
    dialog.findChild<QPushButton*>(QStringLiteral("bbLoadCustom"))->click();
    QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Choice().PicturePath, picture);
  }

  // The message is in the interface language, with the file and the reason filled in.
  void messageIsTranslated() {
    // The test translation takes the file as %1 and the reason as %2; only the part up to the
    // reason is compared, because the reason's wording comes from the loader.
    QVERIFY(LoadTestLanguage(m_root.path(),
                             {{QStringLiteral("Starting.PictureUnreadable"), QStringLiteral("Bild %1 geht nicht: %2")}}));
    const QString message = UnusablePictureMessage(Shared("jpeg_12bit.jpg"));
    QVERIFY2(message.startsWith(QStringLiteral("Bild ") + Shared("jpeg_12bit.jpg") + QStringLiteral(" geht nicht: ")),
             qPrintable(message));
    // A picture that can be read gives an empty message, which is what tells it apart from an
    // unusable one.
    QVERIFY(UnusablePictureMessage(Shared("jpeg_progressive.jpg")).isEmpty());
  }

  // Help opens the installed guide; when no browser starts the user is told where it is.
  void helpOpensTheGuideOrSaysWhyNot_data() {
    QTest::addColumn<bool>("browserStarts");
    QTest::newRow("browser starts") << true;
    QTest::newRow("no browser") << false;
  }
  void helpOpensTheGuideOrSaysWhyNot() {
    QFETCH(bool, browserStarts);
    const TktFolders saved = Folders();
    // The folders point at the installed copy so that Help finds the real guide; they are restored
    // right after the click, before any check could end the slot early.
    SetFolders(TktFolders::Build(QStringLiteral(PF_INSTALL_DIR), m_root.path()));
    TktAppSetting settings;
    TfrmWizard wizard(settings);
    QStringList pages, said;
    // Each opened page is recorded, and the row decides whether the browser seems to start.
    wizard.SetPageOpener([&](const QString& page) { pages << page; return browserStarts; });
    wizard.SetInformer([&](QWidget*, const QString& text) { said << text; });
    auto* help = wizard.findChild<QAbstractButton*>(QStringLiteral("sbContactUs"));
    QVERIFY(help && help->isEnabled());
    help->click();
    SetFolders(saved);
    const QString guide = QStringLiteral(PF_INSTALL_DIR "/help/index.html");
    // Exactly one page is opened, and it is the guide's index, whether or not a browser starts.
    QCOMPARE(pages, QStringList{guide});
    QVERIFY(QFileInfo(guide).size() > 0);
    if (browserStarts) {
      QVERIFY(said.isEmpty());
    } else {
      QCOMPARE(said.size(), 1);
      QVERIFY2(said[0].contains(guide), qPrintable(said[0]));
    }
    // Asking for help never accepts the wizard.
    QVERIFY(wizard.result() != QDialog::Accepted);
  }

  // The guide the editor opens is the one made from docs/, with its pictures beside it.
  void installedGuideShowsItsPictures() {
    QFile page(QStringLiteral(PF_INSTALL_DIR "/help/index.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(html.contains(QStringLiteral("<h2>")));
    int pictures = 0;
    // Each image source is a path relative to the help folder and must exist there; the guide must
    // show at least three pictures.
    static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    for (auto it = img.globalMatch(html); it.hasNext();) {
      const QString src = it.next().captured(1);
      QVERIFY2(QFileInfo::exists(QStringLiteral(PF_INSTALL_DIR "/help/") + src), qPrintable(src));
      ++pictures;
    }
    QVERIFY(pictures >= 3);
  }
};

// Builds the application and runs the private slots, each _data slot feeding the test of the same
// name.
QTEST_MAIN(TestStartDialogs)
#include "test_start_dialogs.moc"
