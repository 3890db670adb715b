import { obj, text } from './values.js';
import { SearchIndex, plainText } from './search_index.js';

// The search box over the map: a combobox (ARIA 1.2) with a list of results. Up and Down move
// through the results, Enter takes the visitor to the chosen one, Escape closes the list (and
// clears the box when the list is already closed). Touch and mouse choose by tapping.
// Part of zorvocustomvisitor.js, loaded by the core only for maps that have a search; what it
// needs of the core comes in `core` (focus.js).

const LIMIT = 10;

const TEXTS = {
  en: {
    search: 'Search the map',
    searchPlaceholder: 'Search',
    results: (n) => (n === 1 ? '1 result' : `${n} results`),
    noResults: 'No results',
    hiddenResult: 'hidden by the category filter',
    hiddenSays: (name) => `${name} is hidden by the category filter.`,
    showCategory: (cat) => `Show "${cat}"`,
    kinds: {
      marker: 'Marker', maplabel: 'Label', mappath: 'Path', mappoly: 'Area', maprect: 'Area', mapcurve: 'Path', mapcircle: 'Area',
    },
  },
  de: {
    search: 'Karte durchsuchen',
    searchPlaceholder: 'Suchen',
    results: (n) => (n === 1 ? '1 Treffer' : `${n} Treffer`),
    noResults: 'Keine Treffer',
    hiddenResult: 'durch den Kategoriefilter ausgeblendet',
    hiddenSays: (name) => `${name} ist durch den Kategoriefilter ausgeblendet.`,
    showCategory: (cat) => `\u201E${cat}\u201C anzeigen`,
    kinds: {
      marker: 'Markierung', maplabel: 'Beschriftung', mappath: 'Linie', mappoly: 'Fl\u00e4che', maprect: 'Fl\u00e4che', mapcurve: 'Linie', mapcircle: 'Fl\u00e4che',
    },
  },
};
let serial = 0;

export class MapSearch {
  constructor(um, slot, core) {
    this.um = um;
    this.core = core;
    this.t = TEXTS[core.languageOf(um.host, TEXTS)];
    this.index = null;
    this.version = -1;
    this.results = [];
    this.active = -1;
    const n = ++serial;
    const el = document.createElement('div');
    el.className = 'zc-search';
    el.setAttribute('role', 'search');
    const input = document.createElement('input');
    input.type = 'search';
    input.className = 'zc-search-input';
    input.id = `zc-search-${n}`;
    input.placeholder = this.t.searchPlaceholder;
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('role', 'combobox');
    input.setAttribute('aria-label', this.t.search);
    input.setAttribute('aria-autocomplete', 'list');
    input.setAttribute('aria-expanded', 'false');
    const list = document.createElement('ul');
    list.className = 'zc-search-list';
    list.id = `zc-search-list-${n}`;
    list.setAttribute('role', 'listbox');
    list.setAttribute('aria-label', this.t.search);
    list.hidden = true;
    input.setAttribute('aria-controls', list.id);
    const status = document.createElement('div');
    status.className = 'zc-search-status';
    status.setAttribute('role', 'status');
    const notice = document.createElement('div');
    notice.className = 'zc-search-notice';
    notice.hidden = true;
    el.append(input, list, status, notice);
    this.el = el;
    this.input = input;
    this.list = list;
    this.status = status;
    this.notice = notice;
    input.addEventListener('input', () => this.update());
    input.addEventListener('keydown', (e) => this.onKey(e));
    // The index is built when the visitor comes to the box, not on the first letter typed.
    input.addEventListener('focus', () => {
      this.ensureIndex();
      if (input.value) this.update();
    });
    el.addEventListener('focusout', (e) => {
      if (!el.contains(e.relatedTarget)) this.closeList();
    });
    // A press on a result must not take the focus from the box before the click chooses it.
    list.addEventListener('mousedown', (e) => e.preventDefault());
    list.addEventListener('click', (e) => {
      const li = e.target.closest('[role="option"]');
      if (li) this.choose(Number(li.dataset.index));
    });
    um.stopMapEvents(el);
    slot.insertBefore(el, slot.firstChild);
  }

  destroy() {
    this.el.remove();
  }

  // The index follows the overlays: built on first use and again after any change.
  ensureIndex() {
    const um = this.um;
    if (this.index && this.version === um.itemsVersion) return this.index;
    const records = [];
    for (const entry of this.core.overlayEntries(um)) {
      const item = entry.item;
      const info = this.core.hasInfobox(entry.kind) ? plainText(text(item.infobox)) : '';
      records.push({
        ref: entry,
        name: text(item.name).trim(),
        label: text(obj(item.label).text).trim(),
        category: this.core.categoryName(um, Number(item.categoryid) || 0),
        info,
      });
    }
    this.index = new SearchIndex(records);
    this.version = um.itemsVersion;
    return this.index;
  }

  update() {
    const typed = this.input.value;
    this.hideNotice();
    if (!typed.trim()) {
      this.results = [];
      this.render();
      this.status.textContent = '';
      return;
    }
    const { results, total } = this.ensureIndex().query(typed, LIMIT);
    this.results = results.map((r) => r.ref);
    this.total = total;
    this.active = this.results.length ? 0 : -1;
    this.render();
    this.status.textContent = total ? this.t.results(total) : this.t.noResults;
  }

  render() {
    const list = this.list;
    list.textContent = '';
    const open = this.results.length > 0;
    this.results.forEach((entry, i) => {
      const li = document.createElement('li');
      li.id = `${list.id}-${i}`;
      li.className = 'zc-search-option';
      li.setAttribute('role', 'option');
      li.dataset.index = String(i);
      const name = document.createElement('span');
      name.className = 'zc-search-name';
      name.textContent = this.core.overlayName(entry.item) || this.t.kinds[entry.kind];
      li.appendChild(name);
      const hidden = this.core.hidingCategory(this.um, entry);
      const cat = this.core.categoryName(this.um, Number(entry.item.categoryid) || 0);
      const detail = document.createElement('span');
      detail.className = 'zc-search-detail';
      detail.textContent = [cat || this.t.kinds[entry.kind], hidden ? this.t.hiddenResult : ''].filter(Boolean).join(' \u00b7 ');
      li.appendChild(detail);
      if (hidden) li.classList.add('zc-search-hidden');
      list.appendChild(li);
    });
    list.hidden = !open;
    this.input.setAttribute('aria-expanded', String(open));
    this.markActive();
  }

  markActive() {
    const options = this.list.children;
    for (let i = 0; i < options.length; i++) options[i].setAttribute('aria-selected', String(i === this.active));
    if (this.active >= 0 && options[this.active]) {
      this.input.setAttribute('aria-activedescendant', options[this.active].id);
      const li = options[this.active];
      const top = li.offsetTop;
      if (top < this.list.scrollTop) this.list.scrollTop = top;
      else if (top + li.offsetHeight > this.list.scrollTop + this.list.clientHeight) this.list.scrollTop = top + li.offsetHeight - this.list.clientHeight;
    } else {
      this.input.removeAttribute('aria-activedescendant');
    }
  }

  closeList() {
    this.list.hidden = true;
    this.input.setAttribute('aria-expanded', 'false');
    this.input.removeAttribute('aria-activedescendant');
  }

  onKey(e) {
    const n = this.results.length;
    const open = !this.list.hidden;
    switch (e.key) {
      case 'ArrowDown':
        e.preventDefault();
        if (!open) {
          this.update();
          return;
        }
        if (n) this.active = (this.active + 1) % n;
        this.markActive();
        break;
      case 'ArrowUp':
        e.preventDefault();
        if (!open) return;
        if (n) this.active = this.active <= 0 ? n - 1 : this.active - 1;
        this.markActive();
        break;
      case 'Enter':
        if (open && this.active >= 0) {
          e.preventDefault();
          this.choose(this.active);
        }
        break;
      case 'Escape':
        // The map's own Escape (closing an infobox) is not for this box.
        e.stopPropagation();
        if (open) {
          e.preventDefault();
          this.closeList();
        } else if (this.input.value) {
          e.preventDefault();
          this.input.value = '';
          this.update();
        }
        break;
      default:
    }
  }

  choose(i) {
    const entry = this.results[i];
    if (!entry) return;
    this.closeList();
    const hidden = this.core.hidingCategory(this.um, entry);
    if (hidden) {
      this.offerCategory(entry, hidden);
      return;
    }
    this.core.openOverlay(this.um, entry, { animate: true, focus: true });
  }

  // A result the category filter hides: say so, and offer to show its category.
  offerCategory(entry, cat) {
    const notice = this.notice;
    notice.textContent = '';
    const says = document.createElement('p');
    says.textContent = this.t.hiddenSays(this.core.overlayName(entry.item) || this.t.kinds[entry.kind]);
    notice.appendChild(says);
    if (cat.name || cat.id) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'zc-search-show';
      button.textContent = this.t.showCategory(cat.name || String(cat.id));
      button.addEventListener('click', (e) => {
        // The button goes away below: the map must not take the click for one on itself.
        e.stopPropagation();
        this.core.showCategory(this.um, cat.id);
        this.hideNotice();
        this.core.openOverlay(this.um, entry, { animate: true, focus: true });
      });
      notice.appendChild(button);
      notice.hidden = false;
      button.focus();
    } else {
      notice.hidden = false;
    }
  }

  hideNotice() {
    this.notice.hidden = true;
    this.notice.textContent = '';
  }
}
