// Reading what the page shows: a screenshot of a region, decoded back into RGBA pixels by the
// browser itself (no image library needed on the test side).
export async function grab(page, clip) {
  const c = {
    x: Math.floor(clip.x), y: Math.floor(clip.y), width: Math.ceil(clip.width), height: Math.ceil(clip.height),
  };
  const png = await page.screenshot({ clip: c });
  const px = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const g = canvas.getContext('2d');
    g.drawImage(img, 0, 0);
    const bytes = g.getImageData(0, 0, canvas.width, canvas.height).data;
    let bin = '';
    for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { w: canvas.width, h: canvas.height, data: btoa(bin) };
  }, png.toString('base64'));
  px.data = Buffer.from(px.data, 'base64');
  px.at = (x, y) => {
    const i = (y * px.w + x) * 4;
    return [px.data[i], px.data[i + 1], px.data[i + 2]];
  };
  return px;
}

// How far two colours lie apart (largest channel difference, 0 to 255).
export function distance(a, b) {
  return Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));
}

// Relative luminance and contrast ratio as WCAG defines them.
export function luminance([r, g, b]) {
  const lin = (v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

export function contrast(a, b) {
  const la = luminance(a);
  const lb = luminance(b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}
