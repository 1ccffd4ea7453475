// Lighthouse (npm, locked in package-lock.json) on the page and on faq.html, with its mobile
// settings, in the system's chromium: serves the page's folder (web/serve.mjs), audits each page
// and prints one line of JSON a page: its categories' scores, its cumulative layout shift, and
// the audits the page is held to, each as its score (1 passed, 0 failed, null not applicable).
//
//   node lighthouse.mjs PAGE_FOLDER NODE_MODULES CHROMIUM
import { createRequire } from 'node:module';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [pageFolder, nodeModules, chromium] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '../web/serve.mjs'));
const beside = createRequire(join(nodeModules, 'index.js'));
const { default: lighthouse } = await import(pathToFileURL(beside.resolve('lighthouse')).href);
const chromeLauncher = beside('chrome-launcher');

// What the pages are held to, beside the layout shift.
const AUDITS = [
  'meta-description',
  'font-size',
  'target-size',
  'color-contrast',
  'document-title',
  'html-has-lang',
  'viewport',
];

const served = await serve(pageFolder, { isolate: true });
const chrome = await chromeLauncher.launch({
  chromePath: chromium,
  chromeFlags: [
    '--headless=new',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    '--autoplay-policy=no-user-gesture-required',
  ],
});
try {
  for (const path of ['', 'faq.html']) {
    const result = await lighthouse(served.url + path, {
      port: chrome.port,
      output: 'json',
      logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
    });
    const { lhr } = result;
    const scores = Object.fromEntries(
      Object.entries(lhr.categories).map(([id, category]) => [id, category.score]),
    );
    const audits = Object.fromEntries(
      AUDITS.filter((id) => lhr.audits[id]).map((id) => [id, lhr.audits[id].score]),
    );
    const failed = Object.values(lhr.audits)
      .filter((audit) => audit.score === 0 && audit.scoreDisplayMode === 'binary')
      .map((audit) => audit.id);
    process.stdout.write(
      `${JSON.stringify({
        page: path || 'index.html',
        formFactor: lhr.configSettings.formFactor,
        scores,
        cls: lhr.audits['cumulative-layout-shift'].numericValue,
        audits,
        failed,
      })}\n`,
    );
  }
} finally {
  await chrome.kill();
  served.server.close();
  served.server.closeAllConnections();
}
process.exit(0);
