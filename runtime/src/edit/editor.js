// Placeholder editor; replaced by the drawing tools.
export function createEditor() {
  return {
    setTool() {},
    select() {},
    reselect() {},
    prepare() {},
    release() {},
    destroy() {},
  };
}
