// Every message to the editor leaves through here: one JSON object per console line.
// Published pages have no host (the editor announces itself with its first setMode call), so they
// stay silent. The messages:
//   {"object":"map","event":"poschange"|"getlatlng","zoom":z,"x":x,"y":y}
//   {"object":"map","event":"getmaxzoom"|"getminzoom","zoom":z,"prezoom":z0}   (integers)
//   {"object":"map","event":"popup","url":u}                  a link to open outside the editor
//   {"object":"marker"|"maplabel","event":"new<kind>"|"poschange","id":n,"x":x,"y":y}
//   {"object":<shape kind>,"event":"new<kind>"|"poschange","id":n,"points":"y,x y,x ..."}
//   {"object":<kind>,"event":"click","id":n}
//   {"object":"categorylegend","event":"click"}
// A circle's points are its centre and one point on its rim; a rectangle's its four corners.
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
