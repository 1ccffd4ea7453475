// The page's entry, the one script index.html loads: its imports bring in the rest. The parts
// that only listen (keys, pointing, the on-screen keys, full screen) are brought in for that;
// then the program's settings are made and the program is started once the page is isolated.
import './fullscreen.js';
import './keypad.js';
import './keys.js';
import './pointer.js';
import { startWhenIsolated } from './isolation.js';
import { prepareProgram } from './start.js';

prepareProgram();
startWhenIsolated();
