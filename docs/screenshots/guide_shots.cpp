// Makes the pictures of the user guide with the real editor: a first map drawn on a floor plan
// (overlays arrive as the map page reports them when the user draws), the Publishing window and
// an FTP upload to a server on 127.0.0.1. Run under xvfb-run by make-guide-shots.sh; the screen
// is photographed as a user sees it, the embedded browser included.
//
//   guide_shots OUTDIR FTP_PORT
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "editor/doc_access.h"
#include "editor/frm_main.h"
#include "model/user_map.h"
#include "output/publish.h"
#include "output/ui/frm_publishing.h"
#include "output/ui/ftp_prompts.h"
#include "project/project.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/runtime_dir.h"

namespace {

void Wait(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Shoot(const QString& file, QWidget* window) {
  Wait(400);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = window->frameGeometry().adjusted(-2, -2, 2, 2).intersected(screen->geometry());
  const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  return shot.save(file);
}

// The plan of a small office: rooms with their walls, drawn as a user's own picture would be.
QString DrawFloorPlan(const QString& folder) {
  QImage plan(1000, 640, QImage::Format_RGB32);
  plan.fill(QColor(250, 248, 242));
  QPainter p(&plan);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor floor(236, 229, 214), wall(70, 70, 78);
  struct Room { QRect box; const char* name; };
  const Room rooms[] = {{{40, 40, 300, 250}, "Reception"},     {{340, 40, 300, 250}, "Meeting room"},
                        {{640, 40, 320, 250}, "Kitchen"},      {{40, 350, 420, 250}, "Open office"},
                        {{460, 350, 220, 250}, "Server room"}, {{680, 350, 280, 250}, "Lounge"}};
  QFont font(QStringLiteral("DejaVu Sans"), 13);
  p.setFont(font);
  for (const Room& r : rooms) {
    p.fillRect(r.box, floor);
    p.setPen(QPen(wall, 8));
    p.drawRect(r.box);
    p.setPen(QColor(120, 110, 95));
    p.drawText(r.box.adjusted(14, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(r.name));
  }
  // the corridor and its doors
  p.fillRect(QRect(44, 294, 912, 52), QColor(226, 232, 238));
  p.setPen(QPen(QColor(226, 232, 238), 10));
  for (int x : {150, 450, 760}) p.drawLine(x, 286, x + 60, 286);
  for (int x : {200, 540, 780}) p.drawLine(x, 354, x + 60, 354);
  p.end();
  const QString path = folder + QStringLiteral("/office-plan.png");
  plan.save(path);
  return path;
}

// Page coordinates of a picture pixel, as the map page reports them.
struct Frame {
  double w, h, s;
  Frame(double width, double height) : w(width), h(height), s(std::min(360 / width, 170 / height)) {}
  double X(double px) const { return (px - w / 2) * s; }
  double Y(double py) const { return (h / 2 - py) * s; }
  QString Point(double px, double py) const {
    return QStringLiteral("%1,%2").arg(Y(py), 0, 'f', 4).arg(X(px), 0, 'f', 4);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  EnsureRuntimeDir();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc < 3) {
    qWarning("usage: guide_shots OUTDIR FTP_PORT");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString ftpPort = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  QTemporaryDir user;
  TktFolders folders = TktFolders::Build(QStringLiteral(PF_INSTALL_DIR), user.path());
  folders.CreateUserFolders();
  SetFolders(folders);

  auto settings = std::make_unique<TktAppSetting>();
  settings->SetFileName(user.path() + QStringLiteral("/Plotforge.ini"));
  settings->FtpSetting.FtpHost = QStringLiteral("127.0.0.1");
  settings->FtpSetting.FtpPort = ftpPort;
  settings->FtpSetting.FtpUser = QStringLiteral("maps");
  settings->FtpSetting.FtpPass = QStringLiteral("guide-only");
  settings->FtpSetting.FtpDir = QStringLiteral("/");
  TktAppSetting* settingsRef = settings.get();

  TktPrompts prompts = TktPrompts::Interactive();
  prompts.Exec = [](QDialog&) { return int(QDialog::Rejected); };  // no start wizard
  TfrmMain window(nullptr, MakeWebBrowserHost, prompts, std::move(settings));
  window.resize(1360, 900);
  window.move(20, 20);
  window.show();
  Wait(1500);

  // A first map: the user's floor plan with a few overlays drawn on it.
  const QString picture = DrawFloorPlan(user.path());
  QString error;
  TktProjectPtr project = Doc::CreateFromPicture(0, picture, true, error);
  if (!project) {
    qWarning("%s", qPrintable(error));
    return 1;
  }
  window.ShowOpenedProject(std::move(project), QString());
  Wait(6000);
  const Frame f(1000, 640);
  const auto say = [&](const QString& json) { window.crmConsoleMessage(json, QString(), 1); Wait(500); };
  say(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":101,"points":"%1 %2"})")
          .arg(f.Point(352, 52), f.Point(628, 278)));
  say(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":102,"points":"%1 %2"})")
          .arg(f.Point(472, 362), f.Point(668, 588)));
  say(QStringLiteral(R"({"object":"marker","event":"newmarker","id":103,"x":%1,"y":%2})").arg(f.X(190)).arg(f.Y(170)));
  say(QStringLiteral(R"({"object":"marker","event":"newmarker","id":104,"x":%1,"y":%2})").arg(f.X(800)).arg(f.Y(170)));
  say(QStringLiteral(R"({"object":"mapcircle","event":"newmapcircle","id":105,"points":"%1 %2"})")
          .arg(f.Point(820, 475), f.Point(890, 475)));
  say(QStringLiteral(R"({"object":"maplabel","event":"newmaplabel","id":106,"x":%1,"y":%2})").arg(f.X(120)).arg(f.Y(470)));
  // What the user then types and picks in the panels: names, fill colours, the label's text.
  TktMap& map = Doc::Map(*window.Project()).Map;
  const auto paint = [](auto* shape, const char* name, TColor fill) {
    if (!shape) return;
    shape->Name = QString::fromUtf8(name);
    shape->Fill = fill;
    shape->FillOpacity = 0.45;
  };
  paint(map.MapRects.FindById(101), "Meeting room", 0x3C8CE0);   // orange (0x00BBGGRR)
  paint(map.MapRects.FindById(102), "Server room", 0xC87832);    // blue
  paint(map.MapCircles.FindById(105), "Sofa corner", 0x50B45A);  // green
  if (auto* m = map.Markers.FindById(103)) m->Name = QStringLiteral("Front desk");
  if (auto* m = map.Markers.FindById(104)) m->Name = QStringLiteral("Coffee machine");
  if (auto* l = map.MapLabels.FindById(106)) {
    l->Name = QStringLiteral("Desks");
    l->Label.Text = QStringLiteral("12 desks");
  }
  window.RefillAllLists();
  window.WriteDataFile();
  window.ReloadMapPage();
  Wait(5000);
  bool ok = Shoot(out + QStringLiteral("/first-map.png"), &window);

  // Publishing: the folder is written, the window offers preview, embed code and upload.
  QTemporaryDir site;
  const TktPublishResult published = PublishProject(Folders(), *window.Project(), site.path(), {});
  if (!published.ok) {
    qWarning("publishing failed");
    return 1;
  }
  TfrmPublishing publishing(*settingsRef, published.target, window.Project()->ProjectId,
                            window.Project()->TemplateMapId, Folders().SystemFolder + QStringLiteral("code.txt"),
                            &window);
  publishing.OpenTarget = [](const QString&) {};
  publishing.show();
  Wait(1500);
  ok = Shoot(out + QStringLiteral("/publish.png"), &publishing) && ok;

  // Uploading: the FTP window while it works on the server given in the settings.
  TktFtpPrompts& ftp = TktFtpPrompts::Current();
  ftp.Exec = [&](QDialog& dialog) {
    dialog.show();
    Wait(5000);
    // Upload into the folder shown, as the user does once the remote folder is right.
    if (auto* start = dialog.findChild<QAbstractButton*>(QStringLiteral("btnStart"))) start->click();
    Wait(8000);
    ok = Shoot(out + QStringLiteral("/upload.png"), &dialog) && ok;
    return int(QDialog::Accepted);
  };
  ftp.Confirm = [](QWidget*, const QString&) { return true; };
  ftp.Inform = [](QWidget*, const QString&) {};
  publishing.bbUploadClick();
  publishing.close();
  Doc::SetModified(*window.Project(), false);
  window.close();
  return ok ? 0 : 1;
}
