/* Map template 0: a picture of the user's own. The picture, its size and everything on it come
   from the project's data file, so this template adds nothing to the drawing. */
(function (z) {
  if (z && z.registerMapTemplate) {
    z.registerMapTemplate(0, { name: "Custom Image", kind: "picture" });
  }
})(window.zorvocustom);
