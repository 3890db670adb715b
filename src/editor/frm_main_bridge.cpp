// The page bridge: the map page's load end and console messages turned into document changes,
// list selections and script calls back to the page.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QUrl>

#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/page_calls.h"
#include "editor/page_message.h"
#include "editor/page_selection.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "shell/file_ops.h"

// Whatever the load result, only pages that IsPreviewPageUrl accepts get the mode call, and only
// while a project is open: in edit mode the page gets the current tool's word, otherwise "normal",
// so each reload shows the window's mode again.
void TfrmMain::crmLoadEnd(const QUrl& url, bool ok) {
  Q_UNUSED(ok);
  if (!m_project || !IsPreviewPageUrl(url)) return;
  m_crm->RunScript(PageCalls::SetMode(Doc::ProjectId(*m_project),
                                      m_editMode ? m_currentTool : QStringLiteral("normal")));
}

void TfrmMain::crmConsoleMessage(const QString& text, const QString& source, int line) {
  Q_UNUSED(source);
  // Every console line is logged, with its line number in front, before parsing; lines that are
  // not page messages, or that arrive with no project open, stop after the log.
  m_consoleLog->appendPlainText(QString::number(line) + QLatin1Char(':') + text);
  const std::optional<TktPageMessage> message = ParsePageMessage(text);
  if (!message || !m_project) return;
  DispatchPageMessage(*message);
}

// The map and the category legend are checked first, then the kind named by the message's object
// word; PageSelection::Handle sees each kind's message before the id check, so it can take
// messages without an id, and the rest of those are dropped.
void TfrmMain::DispatchPageMessage(const TktPageMessage& m) {
  if (m.object == QLatin1String("map")) {
    HandleMapMessage(m);
    return;
  }
  if (m.object == QLatin1String("categorylegend")) {
    if (m.event == QLatin1String("click")) Action(QStringLiteral("acEditCategoryLegend"))->trigger();
    return;
  }
  const TktKindInfo* kind = KindByWord(m.object);
  if (kind && PageSelection::Handle(*this, *kind, m)) return;
  if (!kind || !m.id) return;
  const qint32 id = *m.id;
  // Legend items on the page can only be selected here; their new and move events are ignored.
  if (kind->kind == TktKind::MapLegend) {
    if (m.event == QLatin1String("click")) SelectFromPage(*kind, id, false);
    return;
  }
  // The event is "new" followed by the kind's word, for instance "newmarker" for a kind whose word
  // is "marker".
  if (m.event == QLatin1String("new") + QLatin1String(kind->word)) {
    // The chosen icon is stored back into NewMarkerIcon after a marker is added, so each later
    // marker gets the same icon until the choice changes.
    const QString icon = NewMarkerIcon.isEmpty() ? QStringLiteral("mapicons/icon017.svg") : NewMarkerIcon;
    const bool added = m_edits->Apply(
        QStringLiteral("Add %1").arg(QLatin1String(kind->menuCaption)),
        [&](TktUserMap& map) { return Doc::AddFromPage(map, kind->kind, id, m, *m_templates, icon); },
        TktPageUpdate::SendItem(kind->kind, id));
    // When the document did not take the item, the side bar and the selection are left unchanged.
    if (!added) return;
    if (kind->kind == TktKind::Marker) {
      NewMarkerIcon = icon;
      RememberRecentIcon(icon);
    }
    // The entry must exist before SelectFromPage, which looks it up by id; without it only the
    // block would open.
    m_sideBar->AddEntry(kind->kind, Doc::Name(Doc::Map(*m_project), kind->kind, id), id);
    SelectFromPage(*kind, id, true);
  } else if (m.event == QLatin1String("poschange")) {
    const bool moved = m_edits->Apply(
        QStringLiteral("Move %1").arg(QLatin1String(kind->menuCaption)),
        [&](TktUserMap& map) { return Doc::MoveFromPage(map, kind->kind, id, m); },
        TktPageUpdate::SendItem(kind->kind, id));
    if (moved) SelectFromPage(*kind, id, false);
  } else if (m.event == QLatin1String("click")) {
    // A click on an id the document does not hold selects nothing.
    if (Doc::Exists(Doc::Map(*m_project), kind->kind, id)) SelectFromPage(*kind, id, false);
  }
}

void TfrmMain::SelectFromPage(const TktKindInfo& kind, qint32 id, bool isNew) {
  QListWidget* list = m_sideBar->List(kind.kind);
  // With no list entry for the id, only the kind's block opens.
  if (QListWidgetItem* entry = m_sideBar->EntryOfId(kind.kind, id)) {
    list->setCurrentItem(entry);
    entry->setSelected(true);
    ListClick(kind.kind);
    if (isNew) m_settingArea->Panel(kind.kind).sbox->update();
  }
  OpenBlock(kind.block);
}

void TfrmMain::HandleMapMessage(const TktPageMessage& m) {
  if (m.event == QLatin1String("poschange")) {
    // A view message without zoom and both coordinates is dropped.
    if (!m.zoom || !m.x || !m.y) return;
    // Only where the next page load starts: not a change the user has to save.
    m_edits->Apply(QStringLiteral("Map view"),
                   [&](TktUserMap& map) { return Doc::SetEditingView(map, *m.zoom, *m.x, *m.y), true; },
                   TktPageUpdate::Nothing(), false);
  } else if (m.event == QLatin1String("getlatlng")) {
    if (!m.zoom || !m.x || !m.y) return;
    m_edits->Apply(QStringLiteral("Map home view"),
                   [&](TktUserMap& map) { return Doc::SetOwnView(map, *m.zoom, *m.x, *m.y), true; },
                   TktPageUpdate::Reload());
  } else if (m.event == QLatin1String("getmaxzoom")) {
    if (!m.zoom || !m.prezoom) return;
    // The new maximum must not be below the predefined zoom: zoom 5 with prezoom 8 is refused,
    // zoom 10 is stored; equal values pass here and in the minimum check.
    if (*m.zoom < *m.prezoom) {
      m_prompts.Inform(this, QStringLiteral("This conflict with the predefined zoom setting, please select a zoom "
                                            "level equal or greater than predefined zoom."));
      return;
    }
    const int zoom = int(*m.zoom);
    m_edits->Apply(QStringLiteral("Maximum zoom"), [&](TktUserMap& map) { return Doc::SetMaxZoom(map, zoom), true; },
                   TktPageUpdate::Reload());
  } else if (m.event == QLatin1String("getminzoom")) {
    if (!m.zoom || !m.prezoom) return;
    if (*m.prezoom < *m.zoom) {
      m_prompts.Inform(this, QStringLiteral("This conflict with the predefined zoom setting, please select a zoom "
                                            "level equal or smaller than predefined zoom."));
      return;
    }
    const int zoom = int(*m.zoom);
    m_edits->Apply(QStringLiteral("Minimum zoom"), [&](TktUserMap& map) { return Doc::SetMinZoom(map, zoom), true; },
                   TktPageUpdate::Reload());
  } else if (m.event == QLatin1String("popup")) {
    // A popup message without a link does nothing.
    if (m.url) OpenPageLink(*m.url);
  }
}
