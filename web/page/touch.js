// Whether the page is on a touch screen: it then shows the keys a phone has none of, says to tap
// for the music, and starts in the sleeping wait.
export const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
