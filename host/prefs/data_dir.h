#pragma once
// Where the player's data lives.
#include <string>

namespace host {

// $STRANDFALL_DATA_DIR, else $XDG_DATA_HOME/strandfall (an absolute path only, as the XDG
// base directories ask), else $HOME/.local/share/strandfall. The folder is not created here.
std::string DefaultDataDir();

}  // namespace host
