// The map document of a sample, written in picture pixels and turned into the data-file form
// that `plotforge-cli build` reads over a new project.

// Picture pixels to map coordinates, as the page places the picture: W x H pixels scaled by
// s = min(360 / W, 170 / H), centred on (0, 0), y growing upwards.
export function frameOf(width, height) {
  const s = Math.min(360 / width, 170 / height);
  return {
    width, height, s,
    y: (py) => round((height / 2 - py) * s),
    x: (px) => round((px - width / 2) * s),
  };
}

function round(v) {
  return Math.round(v * 1e5) / 1e5;
}

const KINDS = ['marker', 'maplabel', 'mappath', 'mappoly', 'maprect', 'mapcurve', 'maplegend', 'mapcircle'];
const FONT = 'Arial, Helvetica, sans-serif';

export function textStyle({ size = 12, color = '#000000', weight = 'normal', italic = false,
  family = FONT, shadow = '#FFFFFF', shadowOpacity = 0.7 } = {}) {
  return {
    fontSize: `${size}px`, fontColor: color, fontFamily: family,
    fontStyle: italic ? 'italic' : 'normal', fontWeight: weight,
    shadowColor: shadow, shadowOpacity,
  };
}

export function outlineStyle({ stroke = '#000000', width = 2, opacity = 1, dash = 'none' } = {}) {
  return { stroke, strokeWidth: width, strokeOpacity: opacity, strokeDasharray: dash };
}

// Arrow types: 0 none, 1 filled triangle, 2 two strokes, 3 dots.
export function lineStyle({ start = 0, end = 0, ...outline } = {}) {
  return { ...outlineStyle(outline), arrowStartType: start, arrowEndType: end };
}

export function boxStyle({ background = '#FFFFFF', padding = 8, border = '#BBBBBB', borderWidth = 1,
  radius = 6, opacity = 0.95, size = 12, color = '#333333', shadow = '2px 2px 6px 0px #888888' } = {}) {
  return {
    backgroundColor: background, padding: `${padding}px`, borderColor: border,
    borderWidth: `${borderWidth}px`, borderStyle: 'solid', borderRadius: `${radius}px`, opacity,
    fontSize: `${size}px`, fontFamily: FONT, color, boxShadow: shadow,
  };
}

function escapeHtml(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// Infobox content in the editor's block format, so that the content editor opens it as a
// block: layout 0 text only, 2 picture left, 4 picture on top.
export function infobox({ title, lines = [], html = '', image, width = 0, height = 0, layout }) {
  const body = [title ? `<b style="font-size:14px">${escapeHtml(title)}</b>` : '',
    ...lines.map((l) => escapeHtml(l)), html].filter(Boolean).join('<br>');
  const code = layout ?? (image ? 4 : 0);
  const t = body ? (code === 2 ? `<div style="margin-left:${width + 5}px"><!--KTTEXTS-->${body}<!--KTTEXTE--></div>`
    : code === 0 ? `<!--KTTEXTS-->${body}<!--KTTEXTE-->` : `<div><!--KTTEXTS-->${body}<!--KTTEXTE--></div>`) : '';
  const style = code === 2 ? 'float:left;padding: 0px 5px 0px 0px' : '';
  const i = image && code !== 0
    ? `<!--KTIMAGES--><img style="${style}" src="%_BASE_%mapmedia/${image}" width="${width}" height="${height}" /><!--KTIMAGEE-->` : '';
  const inner = code === 4 ? `<div style="clear:float">${i}${t}</div>`
    : `<div style="clear:float"><div style="float:left; padding: 0px 0px 5px 0px">${i}${t}</div></div>`;
  return `<!--KTLOCK--><!--KTBLOCKS--><!--KTLAYOUT:${code}-->${inner}<!--KTBLOCKE-->`;
}

function linkMembers(o) {
  const m = {};
  if (o.link) {
    m.link = o.link;
    if (o.target) m.link_target = o.target;
  }
  if (o.infobox) m.infobox = o.infobox;
  return m;
}

export class SampleDoc {
  constructor(width, height) {
    this.f = frameOf(width, height);
    this.lists = Object.fromEntries(KINDS.map((k) => [k, {}]));
    this.ids = Object.fromEntries(KINDS.map((k) => [k, 0]));
    this.title = null;
    this.categories = null;
    this.infoboxSetting = null;
    this.container = null;
    this.share = null;
    this.zoom = null;
  }

  add(kind, item) {
    const id = ++this.ids[kind];
    this.lists[kind][id] = item;
    return id;
  }

  pt([px, py]) {
    return `${this.f.y(py)},${this.f.x(px)}`;
  }

  points(list) {
    return list.map((p) => this.pt(p)).join(' ');
  }

  area(kind, name, points, { fill = '#3388FF', fillOpacity = 0.5, highlight = '#FFFFFF', highlightOpacity = 0.5,
    category = 0, ...rest } = {}) {
    return this.add(kind, {
      categoryid: category, name, points, fill, fillOpacity, fillHighlight: highlight,
      fillHighlightOpacity: highlightOpacity, style: outlineStyle(rest.outline), ...linkMembers(rest),
    });
  }

  // Corners in the order the page reports a rectangle: south-west, north-west, north-east, south-east.
  rect(name, x, y, w, h, options = {}) {
    return this.area('maprect', name, this.points([[x, y + h], [x, y], [x + w, y], [x + w, y + h]]), options);
  }

  poly(name, pixelPoints, options = {}) {
    return this.area('mappoly', name, this.points(pixelPoints), options);
  }

  // A circle is its centre and one point on its rim.
  circle(name, cx, cy, r, options = {}) {
    return this.area('mapcircle', name, this.points([[cx, cy], [cx + r, cy]]), options);
  }

  line(kind, name, pixelPoints, { category = 0, style = {}, ...rest } = {}) {
    return this.add(kind, {
      categoryid: category, name, points: this.points(pixelPoints), style: lineStyle(style), ...linkMembers(rest),
    });
  }

  path(name, pixelPoints, options) {
    return this.line('mappath', name, pixelPoints, options);
  }

  curve(name, pixelPoints, options) {
    return this.line('mapcurve', name, pixelPoints, options);
  }

  label(text, px, py, { category = 0, name, ...style } = {}) {
    return this.add('maplabel', {
      categoryid: category, y: this.f.y(py), x: this.f.x(px), name: name ?? text,
      label: { text, style: textStyle(style) },
    });
  }

  marker(name, px, py, { icon = 'icon001.svg', size = 24, pin = false, label, labelPosition = 'right',
    labelStyle = {}, category = 0, ...rest } = {}) {
    // Pins stand on their tip, other icons on their centre.
    return this.add('marker', {
      categoryid: category, y: this.f.y(py), x: this.f.x(px), name,
      icon: { type: 'local', path: `mapicons/${icon}`, width: `${size}px`, height: `${size}px`,
        anchorx: `${-size / 2}px`, anchory: `${pin ? -size : -size / 2}px` },
      label: { text: label ?? '', position: labelPosition, offsetX: '0px', offsetY: '0px', style: textStyle(labelStyle) },
      ...linkMembers(rest),
    });
  }

  // Keys: {text, box: colour} | {text, line: colour} | {text, icon: file} | {text}.
  legend(name, keys, { anchor = 3, columns = 1, columnWidth = 140, symbol = 16, style = {} } = {}) {
    const items = {};
    keys.forEach((k, i) => {
      const id = i + 1;
      if (k.box) items[id] = { type: 3, text: k.text, fill: k.box, opacity: k.opacity ?? 1 };
      else if (k.line) items[id] = { type: 4, text: k.text, stroke: k.line, opacity: k.opacity ?? 1 };
      else if (k.icon) items[id] = { type: 2, text: k.text, image: `mapicons/${k.icon}` };
      else items[id] = { type: 1, text: k.text };
    });
    return this.add('maplegend', {
      categoryid: 0, name, style: boxStyle(style), icon: { width: `${symbol}px`, height: `${symbol}px` },
      columnsPerRow: columns, columnWidth: `${columnWidth}px`, anchor, items,
    });
  }

  // The category legend: a heading and one switch per category; ids of categories from 1.
  categoryLegend(heading, names, { anchor = 3, single = false, columns = 1, columnWidth = 150, style = {} } = {}) {
    const categoryitems = {};
    const items = {};
    let n = 0;
    if (heading) items[++n] = { type: 1, text: heading };
    names.forEach((name, i) => {
      categoryitems[i + 1] = { name };
      items[++n] = { type: 2, text: name, categoryid: i + 1, checked: true };
    });
    this.categories = {
      mode: single ? 1 : 0, enable: true, style: boxStyle(style), columnsPerRow: columns,
      columnWidth: `${columnWidth}px`, anchor, categoryitems, items,
    };
  }

  setTitle(text, { anchor = 2, ...style } = {}) {
    this.title = { text, style: textStyle({ size: 20, weight: 'bold', ...style }), anchor };
  }

  setInfobox({ show = 'onmouseover', width = 0, ...style } = {}) {
    const s = {
      backgroundColor: '#FFFFFF', ...(width ? { width: `${width}px` } : {}), padding: '10px',
      borderColor: '#B0B8C4', borderWidth: '1px', borderStyle: 'solid', borderRadius: '6px', opacity: 0.97,
      fontSize: '12px', fontFamily: FONT, color: '#222222', wordWrap: 'break-word', overflow: 'auto',
      boxShadow: '2px 2px 8px 0px #666666', sensitivity: 15, ...style,
    };
    this.infoboxSetting = { show, style: s };
  }

  setContainer(style) {
    this.container = { style };
  }

  setShare(title, desc) {
    this.share = { title, desc, imagepath: '', width: 0, height: 0 };
  }

  setZoom(setting) {
    this.zoom = setting;
  }

  // The document in data-file form: only what the sample sets, over the new project's defaults.
  toDocument(title, subtitle) {
    const map = {};
    if (this.title) map.maptitle = this.title;
    if (this.categories) map.categorylegend = this.categories;
    if (this.zoom) map.zoom_setting = this.zoom;
    for (const k of KINDS) map[k] = this.lists[k];
    const doc = { title, subtitle, map };
    if (this.infoboxSetting) doc.infobox = this.infoboxSetting;
    if (this.container) doc.div = this.container;
    if (this.share) doc.sharesetting = this.share;
    return doc;
  }
}
