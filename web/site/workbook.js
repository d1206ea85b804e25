'use strict';
// The zip archive and the XML parts of xlsx workbooks, as the module's xlsx
// reader asks for them (web/browserlibs): fflate reads the archive, the
// browser's DOMParser the XML. Each answer is kept in a trace, which the
// page's workers replay: they read the same workbook, and a worker has no
// DOMParser.

// The hooks of the page's module, recording into `trace`.
function workbookhooks(trace) {
  const listed = (bytes) => {
    const parts = [];
    fflate.unzipSync(bytes, { filter(file) { parts.push({ name: file.name, size: file.originalSize }); return false; } });
    return parts;
  };
  return {
    // Each part's name and declared size, before a byte is inflated; null for no zip archive.
    ziplist(bytes) {
      try {
        trace.list = listed(bytes);
      } catch (e) {
        trace.list = null;
      }
      return trace.list;
    },
    // The part's bytes; null for a damaged archive.
    zippart(bytes, index) {
      let i = 0;
      let part = null;
      try {
        const out = fflate.unzipSync(bytes, { filter() { return i++ === index; } });
        part = new Uint8Array(Object.values(out)[0]);
      } catch (e) {
        part = null;
      }
      trace.parts[index] = part;
      return part;
    },
    // The XML text as a tree of elements and texts, encoded for the module; a
    // string saying why for text that is no well-formed XML.
    xmltree(bytes) {
      const text = new TextDecoder().decode(bytes);
      const tree = xmltree(text);
      trace.trees.push([text, tree]);
      return tree;
    },
  };
}

// Encodes the document of text as browserlibs.cpp's TreeReader reads it:
// elements with their attributes, texts and CDATA; comments, processing
// instructions and the document type left out.
function xmltree(text) {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  const error = doc.getElementsByTagNameNS('*', 'parsererror')[0];
  if (error) {
    const said = error.getElementsByTagName('div')[0];
    return (said ? said.textContent : error.textContent).trim();
  }
  const encoder = new TextEncoder();
  const chunks = [];
  let size = 0;
  const push = (bytes) => { chunks.push(bytes); size += bytes.length; };
  const word = (n) => push(new Uint8Array([n & 255, (n >>> 8) & 255, (n >>> 16) & 255, (n >>> 24) & 255]));
  const string = (s) => { const b = encoder.encode(s); word(b.length); push(b); };
  const walk = (node) => {
    for (let c = node.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === Node.ELEMENT_NODE) {
        push(new Uint8Array([1]));
        string(c.nodeName);
        word(c.attributes.length);
        for (const a of c.attributes) { string(a.name); string(a.value); }
        walk(c);
        push(new Uint8Array([3]));
      } else if (c.nodeType === Node.TEXT_NODE || c.nodeType === Node.CDATA_SECTION_NODE) {
        push(new Uint8Array([2]));
        string(c.nodeValue);
      }
    }
  };
  walk(doc);
  const tree = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) { tree.set(chunk, at); at += chunk.length; }
  return tree;
}

// The hooks of a worker's module: the page's answers for the same workbook.
function workbookreplay(trace) {
  const trees = new Map(trace.trees);
  return {
    ziplist() { return trace.list; },
    zippart(bytes, index) { return trace.parts[index] ?? null; },
    xmltree(bytes) { return trees.get(new TextDecoder().decode(bytes)) ?? 'the page did not read this part'; },
  };
}

function emptytrace() {
  return { list: null, parts: {}, trees: [] };
}
