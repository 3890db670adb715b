/* Data of map template 0: a picture map has no regions of its own. */
(function (z) {
  if (z && z.registerMapData) {
    z.registerMapData(0, { regions: {} });
  }
})(window.zorvocustom);
