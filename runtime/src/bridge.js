// Every message to the editor leaves through here: one JSON object per console line.
// Published pages have no host (the editor announces itself with its first setMode call), so they
// stay silent.
let hosted = false;

export function setHosted(on) {
  hosted = on;
}

export function isHosted() {
  return hosted;
}

export function post(message) {
  if (hosted) console.log(JSON.stringify(message));
}
