// Changes of an overlay's geometry or position made outside the page (quarter turns, flips,
// duplicates, typed positions, the marker icon size), the map title and the custom picture.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <cstdio>

#include "editor/document_edits.h"
#include "editor/frm_lat_lng.h"
#include "editor/frm_main.h"
#include "editor/loading_guard.h"
#include "editor/page_calls.h"
#include "editor/panel_values.h"
#include "editor/setting_area.h"
#include "creation/frm_select_custom_map.h"
#include "editor/side_bar.h"
#include "model/user_map.h"
#include "project/picture.h"
#include "shell/file_ops.h"
#include "shell/folders.h"

void TfrmMain::TransformClick(TktKind kind, int transform) {
  if (m_loading || !m_project || !HasSelection(kind)) return;
  const qint32 id = TktSideBar::Tag(m_sideBar->List(kind)->currentItem()).id;
  const char* labels[] = {"Rotate", "Flip vertically", "Flip horizontally"};
  // The panel is not refilled: nothing on it shows the vertices.
  m_edits->Apply(QLatin1String(labels[std::clamp(transform, 0, 2)]),
                 [&](TktUserMap& map) { return PanelApply::TransformPoints(map, kind, id, transform); },
                 TktPageUpdate::SendItem(kind, id));
}

void TfrmMain::sbDuplicateClick(TktKind kind) {
  if (m_loading || !m_project || !HasSelection(kind)) return;
  const QList<qint32> selected = SelectedIds(kind);
  if (selected.size() > 1) {
    DuplicateSeveral(kind, selected);
    return;
  }
  const qint32 id = TktSideBar::Tag(m_sideBar->List(kind)->currentItem()).id;
  const qint32 newId = PanelApply::NextId(Doc::Map(*m_project), kind);
  const bool added = m_edits->Apply(
      QStringLiteral("Duplicate %1").arg(QLatin1String(KindInfo(kind).menuCaption)),
      [&](TktUserMap& map) { return PanelApply::Duplicate(map, kind, id, newId); },
      TktPageUpdate::SendItem(kind, newId));
  if (!added) return;
  QListWidgetItem* entry = m_sideBar->AddEntry(kind, Doc::Name(Doc::Map(*m_project), kind, newId), newId);
  QListWidget* list = m_sideBar->List(kind);
  list->setCurrentItem(entry);
  entry->setSelected(true);
  ListClick(kind);
  m_settingArea->Panel(kind).sbox->update();
  OpenBlock(KindInfo(kind).block);
}

// Several selected overlays are duplicated as one undo step; the copies end up selected.
void TfrmMain::DuplicateSeveral(TktKind kind, const QList<qint32>& ids) {
  const QString label = QStringLiteral("Duplicate %1").arg(QLatin1String(KindInfo(kind).menuCaption));
  QList<qint32> copies;
  {
    TktDocumentEdits::Group group(*m_edits, label);
    for (qint32 id : ids) {
      const qint32 newId = PanelApply::NextId(Doc::Map(*m_project), kind);
      if (!m_edits->Apply(label, [&](TktUserMap& map) { return PanelApply::Duplicate(map, kind, id, newId); },
                          TktPageUpdate::SendItem(kind, newId)))
        continue;
      m_sideBar->AddEntry(kind, Doc::Name(Doc::Map(*m_project), kind, newId), newId);
      copies.append(newId);
    }
  }
  if (!copies.isEmpty()) SelectEntries(kind, copies);
}

void TfrmMain::sbLatLngClick(TktKind kind) {
  if (!m_project || !HasSelection(kind)) return;
  const qint32 id = TktSideBar::Tag(m_sideBar->List(kind)->currentItem()).id;
  double latitude = 0, longitude = 0;
  if (!PanelApply::Position(Doc::Map(*m_project), kind, id, latitude, longitude)) return;
  TfrmLatLng dialog(this, latitude, longitude);
  if (m_prompts.Exec(dialog) != QDialog::Accepted) return;
  const double lat = dialog.Latitude();
  const double lng = dialog.Longitude();
  m_settingArea->Panel(kind).lbLatLng->setText(PanelValues::PositionCaption(lat, lng));
  // The apply sends the item with its new position.
  ApplyPanelWith(kind, QStringLiteral("Position"),
                 [&](TktUserMap& map) { return PanelApply::SetPosition(map, kind, id, lat, lng); });
}

void TfrmMain::cboMarkerIconChange(bool widthBox) {
  if (m_loading || !HasSelection(TktKind::Marker)) return;
  TktKindPanel& p = m_settingArea->Panel(TktKind::Marker);
  QComboBox* box = widthBox ? p.cboIconW : p.cboIconH;
  // A size past the largest is taken as the largest, and shown so in both boxes.
  const double size = PanelValues::MarkerSize(box->currentText());
  const QString text = PanelValues::RealForm(size);
  {
    TktLoadingFlag guard(m_loading);
    // Width and height stay equal; the box being typed in keeps its caret where it was.
    for (QComboBox* b : {p.cboIconW, p.cboIconH}) {
      if (b->currentText() == text) continue;
      const int caret = b->lineEdit()->cursorPosition();
      b->setEditText(text);
      b->lineEdit()->setCursorPosition(std::min(caret, int(text.size())));
    }
  }
  ApplyPanel(TktKind::Marker);
  const QString w = QStringLiteral("document.getElementById(\"zorvoicon\").width=\"%1\";").arg(text);
  const QString h = QStringLiteral("document.getElementById(\"zorvoicon\").height=\"%1\";").arg(text);
  p.crmIcon->RunScript(widthBox ? w + h : h + w);
}

void TfrmMain::edMapTitleChange() {
  if (m_loading || !m_project) return;
  auto* edit = findChild<QLineEdit*>(QStringLiteral("edMapTitle"));
  const QString text = edit->text();
  TktMapTitle title = Doc::Map(*m_project).Map.MapTitle;
  title.Text = text;
  const QString script = PageCalls::SetRecord("setMapTitle", Doc::ProjectId(*m_project), title.ToScriptText());
  m_edits->Apply(QStringLiteral("Map title"),
                 [&](TktUserMap& map) { return map.Map.MapTitle.Text = text, true; }, TktPageUpdate::Script(script));
}

void TfrmMain::sbLoadCustomImageClick() {
  if (!m_project || m_loading || !m_prompts.OpenPictureFileName) return;
  const QString chosen = m_prompts.OpenPictureFileName(this);
  if (chosen.isEmpty()) return;
  // An empty or damaged picture would leave a map of 0 x 0 pixels: refused, as by the New
  // dialog, before anything is touched.
  const QString unusable = UnusablePictureMessage(chosen);
  if (!unusable.isEmpty()) {
    m_prompts.Inform(this, unusable);
    return;
  }
  TktUserMap& map = Doc::Map(*m_project);
  const QString preview = Folders().PreviewFolder;
  const QString old = Doc::BackgroundPicture(map);
  const QString oldPath = WorkingFilePath(preview, old);
  const bool samePlace =
      !oldPath.isEmpty() && QFileInfo(chosen).canonicalFilePath() == QFileInfo(oldPath).canonicalFilePath();
  // The container box may show a picture of the same folder: it is neither overwritten nor
  // deleted with the map's picture. Nor is any other file there: the copy takes a free name,
  // unless it replaces the map's own picture of the same name.
  const QString boxPicture = map.Div.Style.BackgroundImage;
  const bool oldIsOwn = !oldPath.isEmpty() && old != boxPicture;
  QString fileName = samePlace ? old : QFileInfo(chosen).fileName();
  if (!samePlace && !(oldIsOwn && fileName == old)) fileName = FreeWorkingName(preview, fileName, {boxPicture});
  const QString target = preview + fileName;
  // Undo brings the replaced picture back.
  TktDocumentEdits::KeptFiles kept(*m_edits, {oldPath, target});
  if (!samePlace) {
    // Copied beside the target first: a failed copy leaves the current picture as it was.
    const QString part = preview + QStringLiteral(".") + fileName + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(chosen, part)) {
      QFile::remove(part);
      m_prompts.Inform(this, QStringLiteral("Unable to load the picture!"));
      return;
    }
    // The target is free or the map's own picture, which the rename replaces in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
      QFile::remove(part);
      m_prompts.Inform(this, QStringLiteral("Unable to load the picture!"));
      return;
    }
    if (oldIsOwn && old != fileName) RemoveWorkingFile(preview, old);
  }
  TktPictureSize pixels;
  if (!ReadPictureSize(target, pixels) || pixels.width <= 0 || pixels.height <= 0) pixels = {};
  const QSize size(pixels.width, pixels.height);
  m_edits->Apply(
      QStringLiteral("Background picture"),
      [&](TktUserMap& m) {
        Doc::SetBackgroundPicture(m, fileName, size);
        Doc::SetOwnView(m, 1, 0, 0);
        TktZoomSettingEditing& e = m.Map.ZoomSetting.Editing;
        e.Zoom = 1;
        e.X = 0;
        e.Y = 0;
        return true;
      },
      TktPageUpdate::Reload());
  FillMapProperties();
  RefreshCommandStates();
}

void TfrmMain::SetMarkerIcon(const QString& fileName) {
  if (!m_project || fileName.isEmpty() || !HasSelection(TktKind::Marker)) return;
  const qint32 id = TktSideBar::Tag(m_sideBar->List(TktKind::Marker)->currentItem()).id;
  const QString path = QStringLiteral("mapicons/") + fileName;
  const TktMarkerItem* marker = Doc::Map(*m_project).Map.Markers.FindById(id);
  if (!marker) return;
  RememberRecentIcon(path);
  NewMarkerIcon = path;
  WriteMarkerPreview(path, marker->Icon.Width, marker->Icon.Height);
  ApplyPanelWith(TktKind::Marker, QStringLiteral("Marker icon"), [&](TktUserMap& map) {
    TktMarkerItem* m = map.Map.Markers.FindById(id);
    if (!m) return false;
    m->Icon.Path = path;
    return true;
  });
}
