// Full screen, from the bar's button or Alt+Enter. In full screen the page asks for every key
// (where the browser can give them: Esc, Ctrl+W and the like then reach the reader, and holding
// Esc leaves full screen).
const page = document.getElementById('page');

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (page.requestFullscreen) {
    page
      .requestFullscreen()
      .then(() => navigator.keyboard?.lock?.())
      .catch(() => {});
  }
}

document.getElementById('fullscreen').addEventListener('click', (event) => {
  toggleFullscreen();
  event.currentTarget.blur();
});
