// Installed sample projects published by plotforge-cli into a temporary folder, as a visitor
// gets them.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { systemDir } from './harness.mjs';

const installDir = path.dirname(path.dirname(systemDir));
const cli = path.join(installDir, 'plotforge-cli');

export function publishedSamples() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pf published '));
  return {
    publish(sample) {
      const target = path.join(work, sample);
      execFileSync(cli, ['publish', path.join(systemDir, 'samples', `${sample}.pf5`), target], {
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' }, stdio: ['ignore', 'pipe', 'pipe'],
      });
      const dataFile = fs.readdirSync(target).find((f) => /^zorvocustomusermap_\d+\.js$/.test(f));
      const text = fs.readFileSync(path.join(target, dataFile), 'utf8');
      return {
        url: (page = 'zorvocustom.html') => pathToFileURL(path.join(target, page)).href,
        doc: JSON.parse(text.slice(text.indexOf('(') + 1, text.lastIndexOf(')'))),
      };
    },
    cleanup: () => fs.rmSync(work, { recursive: true, force: true }),
  };
}

export const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

// Opens a published page in a fresh browser context and waits until its map is drawn.
export async function visit(browser, url, contextOptions = { viewport: { width: 1366, height: 768 } }) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  return { context, page, errors };
}
