// plotforge-cli build: a project file made from a definition (a picture, media files and the
// document's overlays as data), so that projects such as the shipped samples are built
// reproducibly from sources instead of by hand.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "cli/cli_command.h"
#include "cli/cli_work.h"
#include "model/json_reader.h"
#include "model/values.h"
#include "project/project_ops.h"

namespace {

// Printed by RunBuild itself whenever "--help" or "-h" appears anywhere among the arguments. The
// registration at the end passes only a name, a usage line and RunBuild, so this text is the
// command's only full description.
void PrintHelp(QTextStream& out) {
  out << "Usage: plotforge-cli build DEFINITION.json OUT.pf5\n\n"
      << "Makes a project file from a definition, a JSON object with these members (files are\n"
      << "named relative to the definition):\n"
      << "  \"picture\"            the background picture: PNG, JPEG, GIF, or SVG drawn at its size\n"
      << "  \"pictureBackground\"  optional \"#RRGGBB\": transparent parts of the picture take it\n"
      << "  \"media\"              optional {\"name.jpg\": \"source.svg\", ...}: pictures for the\n"
      << "                       infoboxes, put into mapmedia/ (SVG drawn as PNG or JPEG by name)\n"
      << "  \"projectId\"          optional project id (0 to 86399999) instead of the time of day\n"
      << "  \"document\"           the map document in data-file form; its members are read over\n"
      << "                       the new project's document, as the editor reads a data file\n"
      << "Prints the project file written.\n";
}

// An absolute name is kept as written, and a relative one is joined to the definition's folder:
// "maps/hall.svg" in /work/def.json becomes /work/maps/hall.svg. The picture and every media
// source are found this way, whatever the current directory is.
QString ResolvePath(const QString& definitionFolder, const QString& name) {
  return QDir::isAbsolutePath(name) ? name : QDir(definitionFolder).filePath(name);
}

// A picture file as an image; SVG is drawn at its own size.
QImage LoadPicture(const QString& path, QString& error) {
  // Only the extension decides the route, in any case: "Plan.SVG" goes through QSvgRenderer, and
  // every other name is read by QImage.
  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
      error = QStringLiteral("cannot read the drawing %1").arg(path);
      return {};
    }
    // The image takes the drawing's declared size. A drawing without one gives a null image, which
    // is reported as an error instead of being returned as an empty picture.
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
      error = QStringLiteral("the drawing %1 has no size").arg(path);
      return {};
    }
    // The new image's pixels are not initialised, so it is cleared to transparent first. Parts the
    // drawing leaves untouched stay transparent and can later take "pictureBackground" in Flatten.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter);
    return image;
  }
  // The error is set only on failure; callers test the image with isNull, not the error string.
  QImage image(path);
  if (image.isNull()) error = QStringLiteral("cannot read the picture %1").arg(path);
  return image;
}

// Transparent parts over a plain colour (JPEG has no transparency; maps look better on a sea).
QImage Flatten(const QImage& image, const QColor& background) {
  // RGB32 has no alpha, so filling it and drawing the image over it blends every transparent or
  // half-transparent pixel with the colour. For example, a half-transparent black pixel over white
  // becomes grey.
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(background);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  return flat;
}

bool WritePicture(const QImage& image, const QString& path, QString& error) {
  QImageWriter writer(path);
  // JPEG is recognised by ".jpg" or ".jpeg" in any case. Any other name is left to QImageWriter,
  // which picks the format from the suffix.
  const bool jpeg = path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
                    path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
  if (jpeg) writer.setQuality(90);
  // A JPEG target always gets the image flattened over white, since JPEG stores no transparency,
  // and is written at quality 90. Other formats keep their alpha. On failure the writer's own
  // reason is folded into the message.
  if (writer.write(jpeg ? Flatten(image, Qt::white) : image)) return true;
  error = QStringLiteral("cannot write %1 (%2)").arg(path, writer.errorString());
  return false;
}

// A media or picture file under its own name in `folder`: pictures that are not SVG are copied
// unchanged, drawings are drawn into the format the target name asks for.
bool PlaceFile(const QString& source, const QString& targetPath, QString& error) {
  // The source must be an existing regular file; a missing path or a folder fails before the
  // target is touched.
  if (!QFileInfo(source).isFile()) {
    error = QStringLiteral("%1 does not exist").arg(source);
    return false;
  }
  if (!source.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    // QFile::copy refuses to overwrite an existing file, so the target is removed first and the
    // copy then replaces whatever had that name.
    QFile::remove(targetPath);
    if (QFile::copy(source, targetPath)) return true;
    error = QStringLiteral("cannot copy %1").arg(source);
    return false;
  }
  // A drawing is rendered and written in the format its target name asks for. "logo.jpg":
  // "logo.svg" gives a JPEG flattened over white, while "logo.png": "logo.svg" keeps the
  // transparency.
  const QImage image = LoadPicture(source, error);
  return !image.isNull() && WritePicture(image, targetPath, error);
}

// A media name is a plain file name: nothing may land outside the media folder.
bool PlainFileName(const QString& name) {
  // Rejects empty names, any forward or back slash, and exactly "." and "..". So "../x.png" and
  // "sub/x.png" fail, while "..x.png" passes.
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

// Every failure after the argument check ends here, with the command's prefix and exit status 1.
// Wrong argument counts return 2 instead.
int Fail(QTextStream& err, const QString& message) {
  err << "plotforge-cli build: " << message << "\n";
  return 1;
}

// The steps run in this order: read the definition, check the picture and background, make the
// temporary folders, prepare the picture, create the project, place the media, set the id, read
// the document, then write the preview data, fill the layout pages and save. The first error
// returns at once. The QTemporaryDir members delete their folders when the function returns.
int RunBuild(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
    PrintHelp(out);
    return 0;
  }
  if (args.size() != 2) {
    err << "plotforge-cli build: give a definition file and a project file (see --help)\n";
    return 2;
  }
  QFile file(args[0]);
  if (!file.open(QIODevice::ReadOnly)) return Fail(err, QStringLiteral("cannot read %1").arg(args[0]));
  TktJsonDocument definition;
  if (!definition.Parse(file.readAll()) || !definition.IsObject())
    return Fail(err, QStringLiteral("%1 is not a JSON object (%2)").arg(args[0], definition.ErrorText()));
  const TktJsonValue& root = definition.Root();
  // Relative names in the definition resolve against this absolute folder, not the working
  // directory.
  const QString folder = QFileInfo(args[0]).absolutePath();

  const TktJsonValue* pictureMember = FindJsonMember(root, "picture");
  if (!pictureMember || !pictureMember->IsString())
    return Fail(err, QStringLiteral("the definition names no \"picture\""));
  const QString picturePath = ResolvePath(folder, JsonString(*pictureMember));
  if (!QFileInfo(picturePath).isFile())
    return Fail(err, QStringLiteral("cannot read the picture %1 (no such file)").arg(picturePath));
  QColor background;
  // If the member is present it must be a colour name QColor accepts, such as "#3366aa" or "navy".
  // If it is absent, background stays invalid, which later means "do not flatten".
  if (const TktJsonValue* b = FindJsonMember(root, "pictureBackground")) {
    if (!b->IsString() || !QColor::isValidColorName(JsonString(*b)))
      return Fail(err, QStringLiteral("\"pictureBackground\" is written #RRGGBB"));
    background = QColor(JsonString(*b));
  }

  // There are two separate temporary roots. work holds the project's per-user folders, and staging
  // holds only the converted picture. Each call of CliWorkRootTemplate also sweeps folders left by
  // dead runs.
  CliWorkFolders work;
  QTemporaryDir staging(CliWorkRootTemplate());
  if (!work.root.isValid() || !staging.isValid()) return Fail(err, QStringLiteral("cannot make a temporary folder"));

  // Drawings and pictures to flatten become a PNG of the same base name first; the map names
  // the picture by its file name.
  QString picture = picturePath;
  const bool drawing = picturePath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
  // An SVG picture must become raster, and a raster picture is rewritten only when a background is
  // given. "hall.svg" with no background becomes a transparent staging PNG; "hall.png" with
  // "#3366aa" becomes a flattened PNG; "hall.jpg" alone is used unchanged.
  if (drawing || background.isValid()) {
    QString error;
    QImage image = LoadPicture(picturePath, error);
    if (image.isNull()) return Fail(err, error);
    if (background.isValid()) image = Flatten(image, background);
    // completeBaseName drops only the last suffix: "city.v2.svg" becomes "city.v2.png". That file
    // name is what the map records.
    picture = QDir(staging.path()).filePath(QFileInfo(picturePath).completeBaseName() + QStringLiteral(".png"));
    if (!WritePicture(image, picture, error)) return Fail(err, error);
  }

  TktOpenResult created = CreateProjectFromPicture(work.folders, 0, picture, true);
  // The project's message and its reason are joined into one line; created.project is used only
  // after this test.
  if (!created) return Fail(err, CliOneLine(created.message, created.detail));
  TktProject& project = *created.project;

  if (const TktJsonValue* media = FindJsonMember(root, "media")) {
    if (!media->IsObject()) return Fail(err, QStringLiteral("\"media\" must be an object"));
    // The media folder is made before the first entry is placed into it; mkpath also succeeds when
    // it already exists.
    QDir().mkpath(work.folders.MediaFolder);
    for (auto m = media->MemberBegin(); m != media->MemberEnd(); ++m) {
      const QString name = JsonString(m->name);
      // Each value must be a string naming a source file. The build stops at the first bad entry,
      // and files already placed stay only in the temporary folder that is about to be deleted.
      if (!PlainFileName(name) || !m->value.IsString())
        return Fail(err, QStringLiteral("the media entry \"%1\" must be a file name and a source file").arg(name));
      QString error;
      if (!PlaceFile(ResolvePath(folder, JsonString(m->value)), QDir(work.folders.MediaFolder).filePath(name), error))
        return Fail(err, error);
    }
  }

  // 86400000 is 24 × 60 × 60 × 1000, the milliseconds in a day, which matches the help's "instead
  // of the time of day". A string, a fraction or 86400000 itself is refused.
  if (const TktJsonValue* id = FindJsonMember(root, "projectId")) {
    if (!id->IsInt64() || id->GetInt64() < 0 || id->GetInt64() >= 86400000)
      return Fail(err, QStringLiteral("\"projectId\" must be a whole number from 0 to 86399999"));
    // The preview data file is looked up through the project, so it is deleted while the project
    // still carries its created id. The file for the new id is written near the end of RunBuild.
    QFile::remove(PreviewDataFilePath(work.folders, project));
    project.ProjectId = id->GetInt64();
    // The project and its user map carry the same id.
    project.UserMap.Id = project.ProjectId;
  }

  if (const TktJsonValue* document = FindJsonMember(root, "document")) {
    if (!document->IsObject()) return Fail(err, QStringLiteral("\"document\" must be an object"));
    // The picture, its size and the project id are the build's own; the definition gives the
    // rest.
    const TktMap kept = project.UserMap.Map;
    const long long id = project.UserMap.Id;
    if (!project.UserMap.LoadFromJson(*document))
      return Fail(err, QStringLiteral("the \"document\" is not a valid map document"));
    project.UserMap.Id = id;
    project.UserMap.Map.Id = kept.Id;
    project.UserMap.Map.Src = kept.Src;
    project.UserMap.Map.Width = kept.Width;
    project.UserMap.Map.Height = kept.Height;
  }

  QString error;
  // Both files are written into the work folders before SaveProjectFile. The || stops at the first
  // failure, so error holds that step's reason.
  if (!WritePreviewDataFile(work.folders, project, &error) || !FillLayoutPages(work.folders, project, &error))
    return Fail(err, error);
  const TktSaveResult saved = SaveProjectFile(work.folders, project, args[1]);
  if (!saved.ok) return Fail(err, CliOneLine(saved.message, saved.detail));
  // The saved target path is the only output on success, as the help promises.
  out << saved.target << "\n";
  return 0;
}

// A static object whose constructor adds the command to CliCommands at program start. needsBrowser
// stays false and details stays empty.
const CliRegistration buildCommand({QStringLiteral("build"),
                                    QStringLiteral("build DEFINITION.json OUT.pf5         a project made from a definition (see build --help)"),
                                    RunBuild});

}  // namespace
