// The words a visitor reads on the map, in the page's language: the nearest `lang` attribute
// around the map (the page templates say "en"; a page in German says "de").
const TEXTS = {
  en: {
    copyLink: 'Copy link',
    linkCopied: 'Link copied',
    copyFailed: 'Copy this link:',
    wheelHint: 'Use Ctrl + scroll to zoom the map',
    touchHint: 'Use two fingers to move the map',
    skipMap: 'Skip the map',
    mapEnd: 'End of the map',
  },
  de: {
    copyLink: 'Link kopieren',
    linkCopied: 'Link kopiert',
    copyFailed: 'Diesen Link kopieren:',
    wheelHint: 'Zum Zoomen der Karte Strg + Mausrad verwenden',
    touchHint: 'Die Karte mit zwei Fingern bewegen',
    skipMap: 'Karte überspringen',
    mapEnd: 'Ende der Karte',
  },
};

// The language of the page around an element, as a key of a text table ("en" when unknown).
export function languageOf(el, table = TEXTS) {
  const holder = el && el.closest ? el.closest('[lang]') : null;
  const key = ((holder ? holder.getAttribute('lang') : '') || '').toLowerCase().split('-')[0];
  return table[key] ? key : 'en';
}

export function textsFor(el) {
  return TEXTS[languageOf(el)];
}
