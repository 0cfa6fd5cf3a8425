// Assembles off the page's thread: loads the WebAssembly core once, then answers each request
// with what `brismore [options] NAME` gives for it, plus the listing line of each source line.
/* global importScripts, createBrismore */
import { expandTabs } from './columns.js';

importScripts('brismore.js');

const ready = createBrismore();
const encoder = new TextEncoder();
const decoder = new TextDecoder();

function cString(module, text) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  module.stringToUTF8(text, pointer, size);
  return pointer;
}

// Calls `body` with C strings of `texts`, freed afterwards.
function withStrings(module, texts, body) {
  const pointers = texts.map((text) => cString(module, text));
  try {
    return body(...pointers);
  } finally {
    pointers.forEach((pointer) => module._free(pointer));
  }
}

function assemble(module, request) {
  const job = module._brismore_job_create();
  try {
    const optionErrors = {};
    for (const [option, value] of request.options) {
      const error = withStrings(module, [option, value], (o, v) => module._brismore_job_option(job, o, v));
      if (error) optionErrors[option] = module.UTF8ToString(error);
    }
    module._brismore_job_offer_every_format(job);
    const bytes = encoder.encode(request.text);
    const data = module._malloc(bytes.length || 1);
    module.HEAPU8.set(bytes, data);
    withStrings(module, [request.name], (name) => module._brismore_job_add_source(job, name, data, bytes.length));
    module._free(data);
    const status = withStrings(module, [request.name], (name) => module._brismore_job_assemble(job, name));
    const outputs = [];
    const transfers = [];
    const count = module._brismore_job_output_count(job);
    for (let i = 0; i < count; i++) {
      const pointer = module._brismore_job_output_data(job, i);
      const size = module._brismore_job_output_size(job, i);
      const output = {
        kind: module.UTF8ToString(module._brismore_job_output_kind(job, i)),
        name: module.UTF8ToString(module._brismore_job_output_name(job, i)),
        note: module.UTF8ToString(module._brismore_job_output_note(job, i)),
        bytes: pointer ? module.HEAPU8.slice(pointer, pointer + size).buffer : null,
      };
      if (output.bytes) transfers.push(output.bytes);
      outputs.push(output);
    }
    const listingOutput = outputs.find((o) => o.kind === 'lst');
    const listing = listingOutput?.bytes ? decoder.decode(listingOutput.bytes).replace(/\r\n/g, '\n') : '';
    return {
      message: {
        id: request.id,
        name: request.name,
        status,
        optionErrors,
        standardError: module.UTF8ToString(module._brismore_job_standard_error(job)),
        summary: module.UTF8ToString(module._brismore_job_summary(job)),
        listing,
        listingLines: listingLinesOfSource(request.text, listing),
        outputs,
      },
      transfers,
    };
  } finally {
    module._brismore_job_destroy(job);
  }
}

// For each source line (from 0), the first and last listing line (from 0) of its entry, or -1:
// the listing shows every line in order with its text from column 19 (a blank line as 18 blanks), an instruction with two
// timings on a continuation line below its address and code, and control lines replaced.
function listingLinesOfSource(text, listing) {
  const source = text.split('\n');
  const lines = listing.split('\n');
  const result = new Int32Array(source.length * 2).fill(-1);
  let next = lines.findIndex((line) => line === 'Assembling') + 1;
  if (next === 0) return result;
  const scanLimit = 64;  // how far an entry may stand from the one before (headings, errors)
  for (let s = 0; s < source.length; s++) {
    const raw = source[s];
    if (raw.startsWith('*')) continue;
    const wanted = expandTabs(raw);
    for (let l = next; l < lines.length && l < next + scanLimit; l++) {
      const line = lines[l];
      const found = line.length >= 18 && line.slice(18) === wanted;
      if (!found) continue;
      let first = l;
      if (l > next && /^ {18}/.test(line) && /^[0-9A-F ]{4}/.test(lines[l - 1]) && lines[l - 1].trim() !== '' && !lines[l - 1].startsWith(' '.repeat(6))) first = l - 1;
      result[2 * s] = first;
      result[2 * s + 1] = l;
      next = l + 1;
      break;
    }
  }
  return result;
}

// Every request is answered, with the failure's text if it failed, so the page never waits for
// an answer that does not come.
self.onmessage = async (event) => {
  try {
    const module = await ready;
    const { message, transfers } = assemble(module, event.data);
    transfers.push(message.listingLines.buffer);
    self.postMessage(message, transfers);
  } catch (error) {
    self.postMessage({ id: event.data.id, name: event.data.name, failure: String(error?.message ?? error) });
  }
};
