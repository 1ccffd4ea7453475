// Lighthouse's mobile audit of the page and of faq.html (testing/lighthouse.mjs) holds: no layout
// shift to speak of as the page starts, a description, legible text and targets a finger can
// hit, and nothing its accessibility category finds wrong.
//
//   node lighthouse_test.mjs PAGE_FOLDER NODE_MODULES CHROMIUM
import { execFile } from 'node:child_process';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

const here = dirname(fileURLToPath(import.meta.url));
const script = join(here, '../../testing/lighthouse.mjs');
const output = await new Promise((resolve, reject) => {
  execFile('node', [script, ...process.argv.slice(2)], { timeout: 240000 }, (error, stdout) =>
    error ? reject(error) : resolve(stdout),
  );
});
const pages = output
  .trim()
  .split('\n')
  .map((line) => JSON.parse(line));
process.stdout.write(output);
assert.deepEqual(
  pages.map((p) => p.page),
  ['index.html', 'faq.html'],
);
for (const page of pages) {
  assert.equal(page.formFactor, 'mobile', page.page);
  assert.ok(page.cls <= 0.01, `${page.page}: cumulative layout shift ${page.cls}`);
  assert.equal(page.scores.accessibility, 1, `${page.page}: accessibility`);
  for (const audit of ['meta-description', 'font-size', 'target-size', 'viewport']) {
    assert.equal(page.audits[audit], 1, `${page.page}: ${audit}`);
  }
}
