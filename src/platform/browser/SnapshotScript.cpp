/*
 * Supplies three JavaScript functions, as source text, that turn a rendered document into JSON and
 * hand it over in pieces. The first walks the document and leaves the JSON in a global variable,
 * returning only its length and two hints about the content. The second cuts pieces from that
 * variable and the third deletes it. They share nothing but this variable, so they must run in the
 * same JavaScript global, in that order, with the second repeated until the whole length is read.
 */
#include "platform/browser/SnapshotScript.h"

namespace zvo::browser {

// element() goes down the tree and returns a record and whether rendered text lies below it. An
// element's style is settled before its children are visited: they need its decoration, its share
// class and its entry in the style table, from which textNode() takes writing mode and alignment.
// Without rendered text below, the record gets e = 1. Computed styles (s) and inline styles (i)
// are indexes into the same table. Boxes are left, top, right, bottom in rounded document
// coordinates, the scroll offset added: a left edge of 10.4 at scrollX 100 becomes 110.
const char* snapshotScript() {
  // Line starts come from a binary search, which relies on lines following the order of
  // characters. For "ab cd" broken at a space without a box, lineAt() skips from index 2 to the
  // "c", so the lines are 0 to 2 and 2 to 5, the end excluded. spread() follows the CSS shorthand:
  // "1px 2px" gives top and bottom 1px, right and left 2px. In styleOf() a new class id is
  // classes.length, so exactly one push must follow, a null for an element that shares with none;
  // otherwise later ids would point at the wrong entries.
  return R"JS(function (request) {
  const PROPS = request.styles, INLINE = request.inline, ATTRS = new Set(request.attributes);
  const sx = window.scrollX, sy = window.scrollY;
  const R = Math.round;
  const styles = [], styleIndex = new Map();
  const range = document.createRange();
  const rgb = /^rgba?\(\s*([\d.]+)[,\s]+([\d.]+)[,\s]+([\d.]+)(?:\s*[,\/]\s*([\d.]+)(%?))?\s*\)$/;
  const COLOURS = ['color', 'background-color', 'border-top-color', 'border-right-color',
                   'border-bottom-color', 'border-left-color'];
  function intern(obj) {
    const key = JSON.stringify(obj);
    let i = styleIndex.get(key);
    if (i === undefined) { i = styles.length; styles.push(obj); styleIndex.set(key, i); }
    return i;
  }
  function hex2(n) { const v = Math.max(0, Math.min(255, R(+n))); return (v < 16 ? '0' : '') + v.toString(16); }
  function colour(v) {
    if (v === 'transparent') return v;
    const m = rgb.exec(v);
    if (!m) return v;
    if (m[4] !== undefined && parseFloat(m[4]) === 0) return 'transparent';
    return '#' + hex2(m[1]) + hex2(m[2]) + hex2(m[3]);
  }
  function writingMode(v) {
    if (v === 'vertical-rl' || v === 'sideways-rl') return 'tb-rl';
    if (v === 'vertical-lr' || v === 'sideways-lr') return 'tb-lr';
    return 'lr-tb';
  }
  // The direction is read only for the values that depend on it.
  function textAlign(v, cs) {
    if (v === 'justify') return v;
    if (v.indexOf('center') >= 0) return 'center';
    if (v.indexOf('right') >= 0) return 'right';
    if (v.indexOf('left') >= 0) return 'left';
    const rtl = cs.getPropertyValue('direction') === 'rtl';
    if (v === 'end') return rtl ? 'left' : 'right';
    return rtl ? 'right' : 'left';
  }
  function box(r) { return [R(r.left + sx), R(r.top + sy), R(r.right + sx), R(r.bottom + sy)]; }
  function firstRect(list) {
    for (let k = 0; k < list.length; ++k) if (list[k].width > 0 || list[k].height > 0) return list[k];
    return null;
  }
  // Line boxes of a text node: rectangles on one line (bidi runs) are joined.
  function lineBoxes(node, vertical) {
    range.selectNodeContents(node);
    const list = range.getClientRects();
    const lines = [];
    for (let k = 0; k < list.length; ++k) {
      const r = list[k];
      if (r.width === 0 && r.height === 0) continue;
      const last = lines[lines.length - 1];
      if (last && (vertical ? (r.left < last.right && r.right > last.left)
                            : (r.top < last.bottom && r.bottom > last.top))) {
        last.left = Math.min(last.left, r.left); last.top = Math.min(last.top, r.top);
        last.right = Math.max(last.right, r.right); last.bottom = Math.max(last.bottom, r.bottom);
      } else {
        lines.push({left: r.left, top: r.top, right: r.right, bottom: r.bottom});
      }
    }
    return lines;
  }
  function charRect(node, i) {
    range.setStart(node, i); range.setEnd(node, i + 1);
    return firstRect(range.getClientRects());
  }
  // Which line a character lies on; -1 when it is not rendered (collapsed white space).
  function lineOf(node, i, lines, vertical) {
    const r = charRect(node, i);
    if (!r) return -1;
    const c = vertical ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
    let best = 0, bestDistance = Infinity;
    for (let k = 0; k < lines.length; ++k) {
      const lo = vertical ? lines[k].left : lines[k].top, hi = vertical ? lines[k].right : lines[k].bottom;
      const d = c < lo ? lo - c : c > hi ? c - hi : 0;
      if (d < bestDistance) { best = k; bestDistance = d; }
    }
    return best;
  }
  function lineAt(node, i, end, lines, vertical) {
    for (let k = i; k < end; ++k) { const l = lineOf(node, k, lines, vertical); if (l >= 0) return l; }
    return lines.length;
  }
  // parentStyle: the parent's entry of the style table.
  function textNode(node, parentStyle) {
    const v = node.data, o = {t: 3, v: v};
    if (!/[^\x00-\x20]/.test(v)) return [o, false];
    const vertical = parentStyle['writing-mode'] !== 'lr-tb';
    const lines = lineBoxes(node, vertical);
    if (lines.length === 0) return [o, false];
    const starts = [0];
    for (let j = 1; j < lines.length; ++j) {
      let lo = starts[j - 1], hi = v.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (lineAt(node, mid, hi, lines, vertical) >= j) hi = mid; else lo = mid + 1;
      }
      starts.push(lo);
    }
    o.l = lines.map((r, j) => ({r: box(r), s: starts[j], e: j + 1 < lines.length ? starts[j + 1] : v.length}));
    if (parentStyle['text-align'] === 'justify') {
      o.ch = [];
      for (let i = 0; i < v.length; ++i) { const r = charRect(node, i); o.ch.push(r ? box(r) : null); }
    }
    return [o, true];
  }
  const NP = PROPS.length;
  const iColours = COLOURS.map(p => PROPS.indexOf(p)).filter(i => i >= 0);
  const iWriting = PROPS.indexOf('writing-mode'), iAlign = PROPS.indexOf('text-align');
  const iDeco = PROPS.indexOf('text-decoration');
  const colourCache = new Map();
  function colourOf(v) {
    let c = colourCache.get(v);
    if (c === undefined) { c = colour(v); colourCache.set(v, c); }
    return c;
  }
  // A side whose border style is none or hidden has the computed width 0px; the decoration is the
  // walk's own.
  const widthStyle = PROPS.map(p => {
    const m = /^border-(top|right|bottom|left)-width$/.exec(p);
    return m ? PROPS.indexOf('border-' + m[1] + '-style') : -1;
  });
  const WIDTHS = [];
  for (let k = 0; k < NP; ++k) if (widthStyle[k] >= 0) WIDTHS.push(k);
  // Each read costs about the same, so four sides come from one read of their computed shorthand,
  // which lists one to four values as CSS does; split back, they are the longhands' own texts.
  // 'border' answers width, style and colour when all four sides agree, and nothing otherwise.
  function sides(pattern) {
    const ix = ['top', 'right', 'bottom', 'left'].map(s => PROPS.indexOf(pattern.replace('*', s)));
    return ix.every(i => i >= 0) ? ix : null;
  }
  const GROUPS = [['border-width', sides('border-*-width')], ['border-style', sides('border-*-style')],
                  ['border-color', sides('border-*-color')], ['margin', sides('margin-*')],
                  ['padding', sides('padding-*')]].filter(g => g[1]);
  const BORDER = GROUPS.length >= 3 && GROUPS[0][0] === 'border-width' && GROUPS[2][0] === 'border-color';
  // 'list-style' lists position, image and type, always all three.
  const LIST = ['list-style-position', 'list-style-image', 'list-style-type'].map(p => PROPS.indexOf(p));
  const hasList = LIST.every(i => i >= 0);
  const grouped = new Set(hasList ? LIST : []), READ = [];
  for (const g of GROUPS) for (const k of g[1]) grouped.add(k);
  for (let k = 0; k < NP; ++k) if (k !== iDeco && !grouped.has(k)) READ.push(k);
  // Words of a computed value, spaces inside brackets (colours, calc, url) and quoted strings kept.
  function words(v) {
    if (v.indexOf(' ') < 0) return [v];
    if (!/[("']/.test(v)) return v.split(' ');
    const out = [];
    let depth = 0, start = 0, quote = 0;
    for (let i = 0; i < v.length; ++i) {
      const c = v.charCodeAt(i);
      if (quote) {
        if (c === 92) ++i;
        else if (c === quote) quote = 0;
      } else if (c === 34 || c === 39) quote = c;
      else if (c === 40) ++depth;
      else if (c === 41) --depth;
      else if (c === 32 && depth === 0) { out.push(v.substring(start, i)); start = i + 1; }
    }
    out.push(v.substring(start));
    return out;
  }
  function spread(w, ix, vals) {
    const n = w.length;
    vals[ix[0]] = w[0]; vals[ix[1]] = w[n > 1 ? 1 : 0]; vals[ix[2]] = w[n > 2 ? 2 : 0];
    vals[ix[3]] = w[n > 3 ? 3 : n > 1 ? 1 : 0];
  }
  function readSides(cs, g, vals) {
    const v = cs.getPropertyValue(g[0]);
    const w = v === '' ? [] : words(v);
    if (w.length >= 1 && w.length <= 4) spread(w, g[1], vals);
    else for (const k of g[1]) vals[k] = cs.getPropertyValue(PROPS[k]);
  }
  function readBorder(cs, vals) {
    const w = words(cs.getPropertyValue('border'));
    if (w.length === 3) {
      for (let j = 0; j < 3; ++j) for (const k of GROUPS[j][1]) vals[k] = w[j];
      return 3;
    }
    return 0;
  }
  // Styles repeat: the table holds each once, keyed by its values.
  function valuesOf(cs, deco) {
    const vals = new Array(NP);
    for (const k of READ) vals[k] = cs.getPropertyValue(PROPS[k]);
    for (let j = BORDER ? readBorder(cs, vals) : 0; j < GROUPS.length; ++j) readSides(cs, GROUPS[j], vals);
    if (hasList) {
      const w = words(cs.getPropertyValue('list-style'));
      if (w.length === 3) for (let j = 0; j < 3; ++j) vals[LIST[j]] = w[j];
      else for (const k of LIST) vals[k] = cs.getPropertyValue(PROPS[k]);
    }
    for (const k of WIDTHS) {
      const st = vals[widthStyle[k]];
      if (st === 'none' || st === 'hidden') vals[k] = '0px';
    }
    for (const k of iColours) vals[k] = colourOf(vals[k]);
    if (iWriting >= 0) vals[iWriting] = writingMode(vals[iWriting]);
    if (iAlign >= 0) vals[iAlign] = textAlign(vals[iAlign], cs);
    if (iDeco >= 0) vals[iDeco] = deco;
    return vals;
  }
  // What the reader may want to know before it reads the text: the element names met, and
  // whether a computed style (each made for an element) has a background image.
  const NAMES = new Set();
  let backgrounds = false;
  function indexOf(vals) {
    const key = vals.join('\u0001');
    let i = styleIndex.get(key);
    if (i === undefined) {
      const st = {};
      for (let k = 0; k < NP; ++k) st[PROPS[k]] = vals[k];
      i = styles.length; styles.push(st); styleIndex.set(key, i);
      const bg = st['background-image'];
      if (bg && bg !== 'none') backgrounds = true;
    }
    return i;
  }
  // Elements of one name and the same attributes whose parents share a style (or are one parent)
  // match the same rules and inherit the same values, so their computed styles agree; only a rule
  // that looks at an element's place among its siblings, its state or its content, a container
  // query, or an animation, tells them apart. A document with such a rule, or with a sheet that
  // cannot be read, shares nothing. Margins and paddings are still read for every element: their
  // answers are used lengths, which follow the element's own box.
  const SHAREABLE = new Set(['TD', 'TH', 'TR', 'LI', 'P', 'DIV', 'SPAN', 'FONT', 'B', 'I', 'U', 'EM', 'STRONG',
                             'SMALL', 'BIG', 'DT', 'DD']);
  const HARMLESS = new RegExp('::?(?:before|after|marker|selection|first-letter|first-line|placeholder|backdrop|' +
                              'root|link|visited|-webkit-[a-z-]+)(?![a-z-(])', 'g');
  // Lengths relative to a query container follow that container's box, which like elements under
  // different parents do not share.
  const CONTAINER_UNITS = /\dcq(?:w|h|i|b|min|max)\b/i;
  function sharingAllowed() {
    try {
      const lists = [];
      for (const sheet of document.styleSheets) lists.push(sheet.cssRules);  // throws for another origin's sheet
      for (const sheet of document.adoptedStyleSheets || []) lists.push(sheet.cssRules);
      while (lists.length) {
        for (const rule of lists.pop()) {
          if (rule.cssRules && rule.cssRules.length) lists.push(rule.cssRules);
          if (rule.styleSheet) lists.push(rule.styleSheet.cssRules);
          if (rule.type === CSSRule.KEYFRAMES_RULE || rule instanceof CSSContainerRule) return false;
          if (rule.selectorText !== undefined) {
            if (/[:+~]/.test(rule.selectorText.replace(HARMLESS, ''))) return false;
            const text = rule.style.cssText;
            if (/animation|transition/i.test(text) || CONTAINER_UNITS.test(text)) return false;
          }
        }
      }
      return true;
    } catch (e) {
      return false;
    }
  }
  const SHARE = sharingAllowed();
  const OWN = GROUPS.filter(g => g[0] === 'margin' || g[0] === 'padding');
  const OWN_READ = [];
  for (const p of ['margin-top', 'margin-right', 'margin-bottom', 'margin-left',
                   'padding-top', 'padding-right', 'padding-bottom', 'padding-left']) {
    const k = PROPS.indexOf(p);
    if (k >= 0 && !OWN.some(g => g[1].indexOf(k) >= 0)) OWN_READ.push(k);
  }
  // The key of an element's own part in its share class; null where it shares with none.
  // names: the element's attribute names (null without any); read by name, the attributes make
  // no attribute nodes.
  function shareKey(el, names) {
    if (!SHARE || !SHAREABLE.has(el.tagName)) return null;
    let key = el.tagName;
    if (names) for (const n of names) {
      const v = el.getAttribute(n);
      if (n === 'dir' && v.toLowerCase() === 'auto') return null;  // set by the text
      if (n === 'style' && CONTAINER_UNITS.test(v)) return null;
      key += '\u0001' + n + '\u0002' + v;
    }
    return key;
  }
  // The places an element's own reads fill, and a row they are read into.
  const OWN_AT = [];
  for (const g of OWN) OWN_AT.push(...g[1]);
  OWN_AT.push(...OWN_READ);
  const ownRow = new Array(NP);
  // Share classes are numbered: an element that shares with none has a class of its own, so its
  // children can still share among themselves.
  const classIds = new Map(), classes = [];
  function styleOf(el, cs, parentDeco, parentClass, names) {
    const key = shareKey(el, names);
    let id;
    if (key === null) id = classes.length;
    else {
      const name = parentClass + '\u0003' + key;
      id = classIds.get(name);
      if (id === undefined) { id = classes.length; classIds.set(name, id); }
    }
    const known = id < classes.length ? classes[id] : null;
    if (known) {
      // Members of a class differ only in their own values: each set of those is looked up once.
      for (const g of OWN) readSides(cs, g, ownRow);
      for (const k of OWN_READ) ownRow[k] = cs.getPropertyValue(PROPS[k]);
      let own = '';
      for (const k of OWN_AT) own += ownRow[k] + '\u0001';
      let i = known.byOwn.get(own);
      if (i === undefined) {
        const vals = known.vals.slice();
        for (const k of OWN_AT) vals[k] = ownRow[k];
        i = indexOf(vals);
        known.byOwn.set(own, i);
      }
      return [i, known.deco, id];
    }
    const deco = decoration(parentDeco, cs.getPropertyValue('text-decoration-line'));
    const vals = valuesOf(cs, deco);
    classes.push(key === null ? null : {deco: deco, vals: vals, byOwn: new Map()});
    return [indexOf(vals), deco, id];
  }
  // The decoration lines of an element and its ancestors, sorted, as one text.
  function decoration(parentDeco, own) {
    if (own === 'none' || own === '') return parentDeco;
    const set = new Set(parentDeco === 'none' ? [] : parentDeco.split(' '));
    for (const d of own.split(' ')) if (d !== 'none' && d !== '') set.add(d);
    return [...set].sort().join(' ');
  }
  function element(el, parentDeco, parentClass) {
    const cs = getComputedStyle(el);
    const names = el.hasAttributes() ? el.getAttributeNames() : null;
    const [s, deco, shareClass] = styleOf(el, cs, parentDeco, parentClass, names);
    const o = {t: 1, n: el.nodeName.toLowerCase(), s: s};
    NAMES.add(o.n);
    // An inline style is kept in the style attribute, so an element without that attribute has
    // none and its style object is not made.
    if (names && names.indexOf('style') >= 0 && el.style && el.style.length) {
      const inl = {};
      let any = false;
      for (const p of INLINE) { const v = el.style.getPropertyValue(p); if (v !== '') { inl[p] = v; any = true; } }
      if (any) o.i = intern(inl);
    }
    if (names) {
      const a = {};
      let any = false;
      for (const n of names) {
        const l = n.toLowerCase();
        if (ATTRS.has(l)) { a[l] = el.getAttribute(n); any = true; }
      }
      if (any) o.a = a;
    }
    const cr = el.getClientRects();
    // An element without boxes (display: none) has an empty rectangle at the origin; with one
    // box, that box is its bounding rectangle.
    if (cr.length === 1) o.r = box(cr[0]);
    else {
      o.r = cr.length ? box(el.getBoundingClientRect()) : [0, 0, 0, 0];
      o.cr = [];
      for (const r of cr) o.cr.push(box(r));
    }
    // Each offset read is a layout query of its own: once each.
    const ol = el.offsetLeft, ot = el.offsetTop;
    if (ol || ot) o.o = [ol, ot];
    const name = o.n;
    if (name === 'input') { o.type = el.type; o.value = el.value; }
    else if (name === 'textarea') { o.value = el.value; o.rows = el.rows; }
    else if (name === 'select') {
      o.size = el.size; o.multiple = el.multiple; o.selectedIndex = el.selectedIndex;
      o.options = []; for (const op of el.options) o.options.push({text: op.text, selected: op.selected});
    }
    let hasText = false;
    // Siblings in turn: a child list object is not made.
    if (el.firstChild) {
      o.c = [];
      for (let child = el.firstChild; child; child = child.nextSibling) {
        let r;
        if (child.nodeType === 1) r = element(child, deco, shareClass);
        else if (child.nodeType === 3) r = textNode(child, styles[o.s]);
        else r = [{t: child.nodeType}, false];
        o.c.push(r[0]);
        hasText = hasText || r[1];
      }
    }
    if (!hasText) o.e = 1;
    return [o, hasText];
  }
  const root = document.documentElement;
  const body = document.body;
  const result = {
    doc: {url: location.href, compatMode: document.compatMode, characterSet: document.characterSet,
          userAgent: navigator.userAgent, dpi: 96, scroll: [sx, sy], viewport: [innerWidth, innerHeight],
          bodyScroll: body ? [body.scrollWidth, body.scrollHeight] : [0, 0],
          htmlScroll: root ? [root.scrollWidth, root.scrollHeight] : [0, 0]},
    styles: styles,
    root: root ? element(root, 'none', -1)[0] : null,
  };
  globalThis.__zelvoSnapshot = JSON.stringify(result);
  return [globalThis.__zelvoSnapshot.length, [...NAMES], backgrounds];
})JS";
}

// Takes a start and a count in UTF-16 code units, the unit of the length the snapshot function
// returns. The answer is the piece and the number of units it covers, which can be one less than
// asked for, so the next start is the old one plus that number, not plus count. A start at the end
// of the text, or 0 when no snapshot is stored, gives an empty piece and 0.
const char* snapshotSliceScript() {
  // A piece must not end between the halves of a surrogate pair, since half a pair has no valid
  // UTF-8 form. If the last unit is a high surrogate and more text follows, it is left for the
  // next piece. With 6 units stored, a start of 0, a count of 4 and a high surrogate at index 3,
  // the answer covers 3 units and the next piece starts with the whole pair. For the same reason
  // count has to be at least 2: with 1, a start on a pair would give 0 and no progress.
  return R"JS(function (from, count) {
  const text = globalThis.__zelvoSnapshot || '';
  let end = Math.min(text.length, from + count);
  if (end < text.length && end > from) {
    const c = text.charCodeAt(end - 1);
    if (c >= 0xd800 && c <= 0xdbff) --end;
  }
  return [text.substring(from, end), end - from];
})JS";
}

// Run after the last piece is read: until then the global keeps the whole JSON text in the page's
// memory. Deleting a variable that is not there does nothing, so this can also run after a
// snapshot that failed before storing its text. A slice asked for afterwards finds an empty text.
const char* snapshotDropScript() { return "function () { delete globalThis.__zelvoSnapshot; }"; }

}  // namespace zvo::browser
