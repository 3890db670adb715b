#pragma once

#include <QString>

// The infobox content block: a description and at most one image, arranged by one of six
// layouts. It is written as ordinary HTML with comment markers around its parts, so that the
// content editor can read its own output back.

enum TktInfoboxLayout {
  kLayoutText = 0,          // text only
  kLayoutImage = 1,         // image only
  kLayoutImageText = 2,     // image floats left, text beside it
  kLayoutTextImage = 3,     // image floats right, text beside it
  kLayoutImageTextVert = 4, // image above the text
  kLayoutTextImageVert = 5, // text above the image
};
constexpr int kInfoboxLayoutCount = 6;

// The marker that says "this infobox is a content block"; alone it is an empty block.
inline QString InfoboxBlockMarker() { return QStringLiteral("<!--KTLOCK-->"); }
// Where media references point; the page generation replaces it by the real base.
inline QString InfoboxMediaPrefix() { return QStringLiteral("%_BASE_%mapmedia/"); }

struct TktInfoboxBlockItem {
  int Layout = kLayoutImageText;
  QString Text;   // HTML source
  QString Image;  // file name in the media folder, without folder or placeholder
  double Width = 0;
  double Height = 0;

  // The block's HTML; the block-mode marker alone when neither text nor image is written.
  QString ToHtml() const;
  // Reads a block (markers found without regard to case). Without the block markers nothing
  // is found and the fields keep their values.
  void FromHtml(const QString& html);
  bool operator==(const TktInfoboxBlockItem&) const = default;
};

// Free HTML as the text of an image-left block without image, as the content editor wants it.
// HTML that already holds the block-mode marker is returned unchanged.
QString WrapAsInfoboxBlock(const QString& html);

// Text for a double-quoted HTML attribute: &, <, >, " and ' as entities, so that no value the
// editor writes (a picture name, a link address or target, a font family) can end the
// attribute.
QString InfoboxAttribute(const QString& text);
// The attribute text back as it was typed.
QString InfoboxAttributeText(const QString& attribute);

// True when the HTML is a content block (holds the block-mode marker, any letter case).
bool IsInfoboxBlock(const QString& html);
