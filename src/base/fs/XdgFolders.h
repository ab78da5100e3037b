#pragma once

#include <QString>

// The per-user folders of the desktop's base-directory and user-directory
// conventions, looked up anew on every call (tests change the environment).

// $XDG_CONFIG_HOME when set to an absolute path, else $HOME/.config.
QString xdgConfigHome();
// $XDG_DATA_HOME when set to an absolute path, else $HOME/.local/share.
QString xdgDataHome();
// $XDG_STATE_HOME when set to an absolute path, else $HOME/.local/state.
QString xdgStateHome();
// $XDG_CACHE_HOME when set to an absolute path, else $HOME/.cache.
QString xdgCacheHome();
// The user's desktop folder as `xdg-user-dir DESKTOP` names it, else
// $HOME/Desktop; empty when that folder does not exist or the desktop folder
// is switched off (set to the home folder).
QString xdgDesktopFolder();
