'use strict';
// What the module's stand-ins for libzip and expat (web/browserlibs) ask of the
// page's libraries: fflate inflates a workbook's parts as a stream, sax parses
// their XML a block at a time. Both run in the page and its workers alike.
// `libs` is { fflate, sax }.
function xlsxhooks(libs) {
  const { fflate, sax } = libs;
  // The reader's own limits on a tag, a comment and a text hold, not sax's.
  sax.MAX_BUFFER_LENGTH = Infinity;
  // Compressed bytes inflated at once: a small multiple of them unpacks, even
  // from a zip bomb, before the reader counts it against its budget.
  const packedchunk = 16384;
  const inflaters = new Map();
  const parsers = new Map();
  let last = 0;

  // XML 1.0 allows none of these; the module's events are written with some.
  const control = /[\x00-\x08\x0B\x0C\x0E-\x1F]/;
  const checked = (text) => {
    if (control.test(text)) throw new Error('a control character, which XML does not allow');
    return text;
  };

  return {
    inflatebegin() {
      const state = { at: 0, queue: [], queued: 0, inflate: new fflate.Inflate() };
      state.inflate.ondata = (data) => {
        if (data.length) { state.queue.push(data); state.queued += data.length; }
      };
      inflaters.set(++last, state);
      return last;
    },
    // Fills `into` from the deflated `packed` as far as it can; the bytes
    // given, or -1 for data that is damaged.
    inflate(id, packed, into) {
      const s = inflaters.get(id);
      try {
        while (s.queued < into.length && s.at < packed.length) {
          const end = Math.min(s.at + packedchunk, packed.length);
          // A copy: the module's memory may move before the inflater is done with it.
          s.inflate.push(packed.slice(s.at, end), end === packed.length);
          s.at = end;
        }
      } catch (e) {
        return -1;
      }
      let given = 0;
      while (given < into.length && s.queue.length) {
        const head = s.queue[0];
        const n = Math.min(head.length, into.length - given);
        into.set(head.subarray(0, n), given);
        given += n;
        if (n === head.length) s.queue.shift();
        else s.queue[0] = head.subarray(n);
      }
      s.queued -= given;
      return given;
    },
    inflateend(id) { inflaters.delete(id); },

    xmlbegin() {
      const events = [];
      const parser = sax.parser(true);
      parser.onopentag = (node) => {
        let e = '\x02' + checked(node.name);
        for (const [name, value] of Object.entries(node.attributes)) e += '\x03' + checked(name) + '\x04' + checked(value);
        events.push(e);
      };
      parser.onclosetag = () => events.push('\x06');
      parser.ontext = parser.oncdata = (text) => events.push('\x05' + checked(text));
      parser.ondoctype = () => events.push('\x07');
      parser.onerror = (e) => { throw e; };
      parsers.set(++last, { parser, events, decoder: new TextDecoder('utf-8', { fatal: true }) });
      return last;
    },
    // The events of a block of UTF-8 bytes, the message of XML that is not
    // well-formed (its first line: sax's others give the place), and the line
    // reached, from 1.
    xmlparse(id, bytes, final) {
      const p = parsers.get(id);
      p.events.length = 0;
      let error = null;
      try {
        p.parser.write(p.decoder.decode(bytes, { stream: !final }));
        if (final) p.parser.close();
      } catch (e) {
        error = e instanceof TypeError ? 'the text is not UTF-8' : String(e.message).split('\n')[0];
      }
      return { events: p.events.join(''), error, line: p.parser.line + 1 };
    },
    xmlend(id) { parsers.delete(id); },
  };
}

if (typeof module !== 'undefined') module.exports = xlsxhooks;
