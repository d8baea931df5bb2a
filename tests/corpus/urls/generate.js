// Writes differential.tsv: link spellings made from parts that pages really write, each resolved against a few
// page addresses by the URL parser of Node.js (the URL standard's parser), one case a line:
// base <TAB> link <TAB> address (or "FAIL" when the link names no address). Texts are escaped as JSON strings.
// Run with: node tests/corpus/urls/generate.js > tests/corpus/urls/differential.tsv
// Node.js 20's parser leaves a "." or ".." segment after one whose name begins with a dot in an absolute path
// ("/a/.d/../x"); the test that reads the table knows that deviation.
'use strict';

const bases = [
  'http://h.example/a/b/page.html?x=1#old',
  'https://h.example:8443/dir/',
  'file:///site/dir/page.html',
];
const starts = [
  '', '/', '//', '\\\\', '../', './', '..\\', '%2e%2e/', '.%2E/', '%2E/', 'x/../', '/../', '\\',
  'http:', 'HTTP://H.EXAMPLE/', 'http://h.example:80/', 'https://', 'file:', 'file:/', 'file://', 'file:///',
  '//ex%61mple.test/', 'http://b\u00fccher.test/', 'http://B\u00dcCHER.test/', 'http://ex\u00adample.test/',
  'http://0x7f.1/', 'http://127.1/', 'http://u:p@h.example/', ' \t', 'http://h.example/docs/',
  'HTTP://H.EXAMPLE/docs/', 'mailto:', 'javascript:', '.a@b:', '#', '?', 'http://[::1]/',
  'http://[0:0:0:0:0:0:0:1]:8080/', 'http://[::FFFF:1.2.3.4]/', 'http://[1:0:0:2::3:0]/', 'http://[::1',
  'http://[1::2::3]/', 'http://[::127.0.0.01]/',
];
const middles = [
  '', 'c.html', 'a b.html', 'caf\u00e9.html', '..', '%2e%2e', '.', '%2e', 'sub/..', 'sub/%2E%2e', 'x?q=1 2',
  'x?q=caf\u00e9', 'x#frag', 'x#a b', 'y;z', 'a\\b', 'a|b^c', 'a<b>', '\u65e5\u672c.html', 'p%41ge', 'a%2fb',
  'x\ny', 'x\r\n', 'c.html ', '.d/../e.html', '..d/x.html', '.%2e.d/x.html',
];
const ends = ['', '/..', '?a=/../b', '#/../x'];

const lines = [];
const seen = new Set();
for (const base of bases) {
  for (const s of starts) {
    for (const m of middles) {
      for (const e of ends) {
        const link = s + m + e;
        const key = base + '\u0000' + link;
        if (seen.has(key)) continue;
        seen.add(key);
        let out;
        try {
          out = new URL(link, base).href;
        } catch (err) {
          out = 'FAIL';
        }
        lines.push([base, link, out].map((t) => JSON.stringify(t)).join('\t'));
      }
    }
  }
}
process.stdout.write(lines.join('\n') + '\n');
