// placeholder until the music lands
#include "music/music.h"
namespace music {
void Music::start_music() {}
void Music::stop_music() {}
bool Music::running_under_windows() { return false; }
bool Music::windows_enhanced_mode_present() { return false; }
}  // namespace music
