// Finding overlays by what a visitor types: their name, label, category and the plain text of
// their infobox. Case and accents do not count ("cafe" finds "Café", "strasse" finds "Straße").
// A result whose name starts with the typed text comes first, then one where a word starts with
// it, then one that holds it inside a word; names and labels before categories before infobox
// text. No DOM here, so that the benchmark runs it as it is.

const MARKS = /[\u0300-\u036f\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f]/g;

export function fold(s) {
  if (!s) return '';
  return String(s).normalize('NFKD').replace(MARKS, '').toLowerCase().replace(/\u00df/g, 'ss')
    .replace(/\s+/g, ' ')
    .trim();
}

const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ' };

// The words of an infobox as a visitor reads them: no tags, no scripts or styles, entities read.
export function plainText(html) {
  if (!html) return '';
  return String(html)
    .replace(/<(script|style)\b[^]*?<\/\1\s*>/gi, ' ')
    .replace(/<[^>]*>/g, ' ')
    .replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (m, e) => {
      if (e[0] === '#') {
        const n = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
        return Number.isFinite(n) && n > 0 && n < 0x110000 ? String.fromCodePoint(n) : ' ';
      }
      return ENTITIES[e.toLowerCase()] ?? m;
    })
    .replace(/\s+/g, ' ')
    .trim();
}

// Field order is rank order: a match in the name beats one in the infobox.
export const FIELDS = ['name', 'label', 'category', 'info'];
const FIELD_RANK = [0, 0, 1, 2];
const WORD_CHAR = /[\p{L}\p{N}]/u;

// How well `token` matches `hay`: 0 at its start, 1 at the start of a later word, 2 inside a
// word, -1 not at all.
function matchClass(hay, token) {
  let at = hay.indexOf(token);
  if (at < 0) return -1;
  if (at === 0) return 0;
  let best = 2;
  while (at > 0) {
    if (!WORD_CHAR.test(hay[at - 1])) {
      best = 1;
      break;
    }
    at = hay.indexOf(token, at + 1);
  }
  return best;
}

export class SearchIndex {
  // records: [{ name, label, category, info, ref }] in document order; ref is handed back.
  constructor(records) {
    this.items = records.map((r, order) => ({
      ref: r.ref,
      order,
      fields: FIELDS.map((f) => fold(r[f])),
      // Among equal matches the shorter title first ("Hall" before "Hall B").
      length: fold(r.name || r.label).length,
    }));
    this.last = null;
  }

  get size() {
    return this.items.length;
  }

  // The best results for a typed text, at most `limit`, with the total count of matches.
  query(typed, limit = 10) {
    const q = fold(typed);
    if (!q) {
      this.last = null;
      return { results: [], total: 0 };
    }
    const tokens = q.split(' ');
    // Typing on narrows the previous matches: only they can match the longer text.
    const pool = this.last && q.startsWith(this.last.q) ? this.last.matched : this.items;
    const matched = [];
    const scored = [];
    for (const it of pool) {
      let score = 0;
      let ok = true;
      for (const tok of tokens) {
        let best = -1;
        for (let f = 0; f < it.fields.length; f++) {
          const hay = it.fields[f];
          if (!hay) continue;
          const c = matchClass(hay, tok);
          if (c < 0) continue;
          const s = FIELD_RANK[f] * 10 + c;
          if (best < 0 || s < best) best = s;
          if (s === 0) break;
        }
        if (best < 0) {
          ok = false;
          break;
        }
        score += best;
      }
      if (!ok) continue;
      matched.push(it);
      scored.push({ it, score });
    }
    this.last = { q, matched };
    scored.sort((a, b) => a.score - b.score || a.it.length - b.it.length || a.it.order - b.it.order);
    return { results: scored.slice(0, limit).map((s) => ({ ref: s.it.ref, score: s.score })), total: scored.length };
  }
}
