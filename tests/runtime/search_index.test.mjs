// The map search's matching and ranking, run as it is (no browser): case, accents and German
// sharp s do not count; a name that starts with the typed text comes first, then one where a
// later word starts with it, then one that holds it inside a word; names and labels before
// categories before infobox text; every typed word must match.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { sourceDir } from './harness.mjs';

const { SearchIndex, fold, plainText } = await import(pathToFileURL(path.join(sourceDir, 'runtime/src/search_index.js')).href);

const RECORDS = [
  { ref: 'hall-b', name: 'Hall B', label: '', category: 'Halls', info: '' },
  { ref: 'acme', name: 'Acme Tools', label: 'Booth 214', category: 'Exhibitors', info: 'Drills and saws' },
  { ref: 'macme', name: 'Macmeister', label: '', category: 'Exhibitors', info: '' },
  { ref: 'best-acme', name: 'Best of Acme', label: '', category: 'Exhibitors', info: '' },
  { ref: 'cafe', name: 'Café Zürich', label: '', category: 'Food', info: '<p>Kaffee &amp; Kuchen</p>' },
  { ref: 'street', name: 'Hauptstraße 5', label: '', category: '', info: '' },
  { ref: 'sao', name: 'São Paulo', label: '', category: 'Cities', info: '' },
  { ref: 'food-court', name: 'Court', label: '', category: 'Food', info: '' },
  { ref: 'info-only', name: 'Stand 9', label: '', category: '', info: 'We sell <b>acme</b> parts' },
  { ref: 'hall', name: 'Hall', label: '', category: 'Halls', info: '' },
  { ref: 'label-only', name: '', label: 'Main Entrance', category: '', info: '' },
];
const index = new SearchIndex(RECORDS);
const refs = (q) => index.query(q, 20).results.map((r) => r.ref);

const CASES = [
  ['name start, word start, inside a word, then infobox text', 'acme', ['acme', 'best-acme', 'macme', 'info-only']],
  ['case does not count', 'ACME TOOLS', ['acme']],
  ['accents do not count', 'cafe zurich', ['cafe']],
  ['accents typed match plain text', 'Pâulo', ['sao']],
  ['sharp s as ss', 'hauptstrasse', ['street']],
  ['ss as sharp s', 'Hauptstraße', ['street']],
  ['a label finds its overlay', 'entrance', ['label-only']],
  ['a label number', '214', ['acme']],
  ['category names find their overlays, shorter names first', 'food', ['food-court', 'cafe']],
  ['a name before a category', 'court', ['food-court']],
  ['infobox words without their tags and entities', 'kuchen', ['cafe']],
  ['every word must match', 'acme drills', ['acme']],
  ['shorter of equal matches first', 'hall', ['hall', 'hall-b']],
  ['nothing', 'zzz', []],
  ['pattern characters are plain text', '(*[.+?', []],
  ['only blanks', '   ', []],
];

for (const [name, q, expected] of CASES) {
  test(`search: ${name} ("${q}")`, () => {
    assert.deepEqual(refs(q), expected);
  });
}

test('search: typing on narrows the previous results and gives the same as a fresh search', () => {
  const fresh = new SearchIndex(RECORDS);
  for (const typed of ['a', 'ac', 'acm', 'acme', 'acme ', 'acme t']) {
    assert.deepEqual(refs(typed), fresh.query(typed, 20).results.map((r) => r.ref), typed);
  }
  // Deleting a letter searches the whole list again.
  assert.deepEqual(refs('ha'), ['hall', 'hall-b', 'street']);
});

test('search: the result count covers more than the shown results', () => {
  const many = new SearchIndex(Array.from({ length: 50 }, (_, i) => ({ ref: i, name: `Booth ${i}` })));
  const r = many.query('booth', 10);
  assert.equal(r.results.length, 10);
  assert.equal(r.total, 50);
  assert.deepEqual(r.results.map((x) => x.ref), [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
});

test('search: folding and plain text of odd input', () => {
  assert.equal(fold(null), '');
  assert.equal(fold(' Ŝtraße \n  Ünd '), 'strasse und');
  assert.equal(plainText('<script>alert(1)</script><style>p{}</style><p>A&nbsp;&lt;b&gt; &#233;&#x00e9; &bogus;</p>'), 'A <b> éé &bogus;');
  assert.equal(plainText('&#0; &#x110000; x'), 'x');
  assert.equal(plainText(undefined), '');
});
