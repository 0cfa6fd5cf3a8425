// The address's fragment: "&"-separated key=value pairs. src is the source as base64url without
// padding of its UTF-8 bytes (LF line ends); name the file name; cpc, m1, fill and entry the
// options as the command line writes them. A missing key means the command line's default.

export const LINK_LIMIT = 2 * 1024 * 1024;

export function toBase64Url(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return new TextDecoder().decode(bytes);
}

// { text, name, options: { cpc, m1, fill, entry } } from a fragment ("#..." or ""); keys left out
// or unreadable stay undefined.
export function readFragment(hash) {
  const state = { options: {} };
  for (const pair of hash.replace(/^#/, '').split('&')) {
    if (!pair) continue;
    const equals = pair.indexOf('=');
    const key = equals < 0 ? pair : pair.slice(0, equals);
    const value = equals < 0 ? '' : decodeURIComponent(pair.slice(equals + 1));
    if (key === 'src') {
      try {
        state.text = fromBase64Url(value).replace(/\r\n/g, '\n');
      } catch {
        state.unreadable = true;
      }
    } else if (key === 'name') state.name = value;
    else if (key === 'cpc' || key === 'm1' || key === 'fill' || key === 'entry') state.options[key] = value;
  }
  return state;
}

// The fragment of a state; options at their defaults are left out.
export function writeFragment({ text, name, options }) {
  const pairs = [];
  if (text !== undefined) pairs.push(`src=${toBase64Url(text)}`);
  pairs.push(`name=${encodeURIComponent(name)}`);
  if (options.cpc === 'measured') pairs.push('cpc=measured');
  if (options.m1) pairs.push('m1=1');
  if (options.fill) pairs.push(`fill=${encodeURIComponent(options.fill)}`);
  if (options.entry) pairs.push(`entry=${encodeURIComponent(options.entry)}`);
  return `#${pairs.join('&')}`;
}
