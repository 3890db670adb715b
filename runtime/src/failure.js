// A map that cannot be drawn says so in its box instead of leaving a blank page.
export const FAILURE_TEXT = 'This map could not be loaded.';

export function showFailure(host) {
  if (!host) return;
  host.textContent = '';
  host.classList.add('zorvocustom', 'zc-failed');
  const box = document.createElement('div');
  box.className = 'zc-failure';
  box.setAttribute('role', 'alert');
  box.textContent = FAILURE_TEXT;
  host.appendChild(box);
}

// Once the page has loaded its scripts, a map container whose data file never called in (missing,
// cut short, not a script) gets the message.
export function watchForMissingMaps() {
  const check = () => {
    for (const host of document.querySelectorAll('.zorvocustom[id^="zorvocustom_"]')) {
      if (!host.dataset.zcMap && !host.classList.contains('zc-failed') && !host.firstChild) showFailure(host);
    }
  };
  if (document.readyState === 'complete') check();
  else window.addEventListener('load', check, { once: true });
}
