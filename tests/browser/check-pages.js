'use strict';
// Opens published pages in Debian's chromium and reports, as one JSON object on
// standard output, for each page: the serious and critical axe violations in
// light and dark, and at phone widths whether the page is laid out at the
// width asked for and fits it without sideways scrolling.
//
//   node check-pages.js FOLDER PAGE... [--screenshots OUT PAGE PREFIX]...
//                       [--viewer-zone ZONE PAGE]... [--served PAGE]
//
// --viewer-zone reports the times the optional script adds for a reader in
// ZONE; --served the feed link of PAGE when it comes from a web server (one on
// a free loopback port, serving FOLDER).
//
// Screenshots (phone and desktop width, light and dark) of each page named
// after --screenshots are written into OUT as PREFIX-<phone|desktop>-<light|dark>.png.
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const puppeteer = require('puppeteer-core');

const kPhoneWidths = [360, 390];
const kSchemes = ['light', 'dark'];

function chromiumPath() {
  if (process.env.VELLORA_CHROMIUM) return process.env.VELLORA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}

async function open(browser, file, scheme, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  await page.goto('file://' + file, { waitUntil: 'load' });
  return page;
}

async function axeViolations(page) {
  const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  await page.addScriptTag({ content: source });
  const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => ({ id: v.id, impact: v.impact, targets: v.nodes.slice(0, 3).map((n) => n.target.join(' ')) }));
}

async function main() {
  const args = process.argv.slice(2);
  const shots = [];
  for (let at = args.indexOf('--screenshots'); at >= 0; at = args.indexOf('--screenshots')) {
    shots.push({ out: args[at + 1], name: args[at + 2], prefix: args[at + 3] });
    args.splice(at, 4);
  }
  const zones = [];
  for (let at = args.indexOf('--viewer-zone'); at >= 0; at = args.indexOf('--viewer-zone')) {
    zones.push({ zone: args[at + 1], name: args[at + 2] });
    args.splice(at, 3);
  }
  let served = null;
  const servedAt = args.indexOf('--served');
  if (servedAt >= 0) {
    served = args[servedAt + 1];
    args.splice(servedAt, 2);
  }
  const [folder, ...pages] = args;
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium will not start as root with its sandbox; users' runs keep it.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellora-chromium-'));
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args: flags,
    userDataDir: profile });
  const report = {};
  try {
    for (const name of pages) {
      const file = path.resolve(folder, name);
      const entry = { axe: {}, widths: {} };
      for (const scheme of kSchemes) {
        const page = await open(browser, file, scheme, { width: 1280, height: 900 });
        entry.axe[scheme] = await axeViolations(page);
        await page.close();
        for (const width of kPhoneWidths) {
          const phone = await open(browser, file, scheme, { width, height: 800, isMobile: true, hasTouch: true });
          entry.widths[scheme + '-' + width] = await phone.evaluate(() => ({
            innerWidth: window.innerWidth,
            scrollWidth: document.documentElement.scrollWidth,
          }));
          await phone.close();
        }
      }
      report[name] = entry;
    }
    report.viewer = [];
    for (const { zone, name } of zones) {
      const page = await browser.newPage();
      await page.emulateTimezone(zone);
      await page.goto('file://' + path.resolve(folder, name), { waitUntil: 'load' });
      const texts = await page.$$eval('.viewer', (nodes) => nodes.map((n) => n.textContent));
      report.viewer.push({ zone, name, texts });
      await page.close();
    }
    if (served) {
      const server = http.createServer((req, res) => {
        const file = path.join(folder, path.basename(decodeURIComponent(req.url.split('?')[0])));
        fs.readFile(file, (err, data) => {
          if (err) {
            res.writeHead(404);
            res.end();
            return;
          }
          const type = file.endsWith('.css') ? 'text/css' : file.endsWith('.js') ? 'text/javascript' : 'text/html';
          res.writeHead(200, { 'Content-Type': type + '; charset=utf-8' });
          res.end(data);
        });
      });
      await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
      try {
        const page = await browser.newPage();
        await page.goto(`http://127.0.0.1:${server.address().port}/${served}`, { waitUntil: 'load' });
        report.served = await page.$eval('a[data-subscribe]', (a) => a.href);
        await page.close();
      } finally {
        server.close();
      }
    }
    for (const { out, name, prefix } of shots) {
      for (const scheme of kSchemes) {
        for (const [kind, viewport] of [['phone', { width: 390, height: 844, isMobile: true, hasTouch: true }],
          ['desktop', { width: 1280, height: 900 }]]) {
          const page = await open(browser, path.resolve(folder, name), scheme, viewport);
          await page.screenshot({ path: path.join(out, `${prefix}-${kind}-${scheme}.png`) });
          await page.close();
        }
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.stdout.write(JSON.stringify(report) + '\n');
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack || e) + '\n');
  process.exit(1);
});
