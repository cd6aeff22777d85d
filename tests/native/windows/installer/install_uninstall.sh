#!/usr/bin/env bash
# The installer under Wine, built around a stand-in launcher: a silent install
# puts every file, shortcut and key in place and starts nothing; the installed
# programs run; a passive install starts the launcher; a silent uninstall
# removes everything it made and keeps the player's data, which /PURGE removes.
#   install_uninstall.sh WINE_RUN PREFIX INSTALLER VERSION
# Runs under a display (xvfb-run): the passive mode shows its progress.
set -euo pipefail
wine_run=$1 prefix=$(realpath -m "$2") installer=$3 version=$4
export WINEPREFIX=$prefix
# The prefix's Wine server keeps the display it started with: this run's own,
# ended with the run.
/usr/lib/wine/wineserver -k 2>/dev/null || true
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

failures=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
win() { "$wine_run" "$prefix" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# Waits up to a minute for a condition: the uninstaller hands over to a copy of
# itself and returns at once (and the prefix's server stays up, so waiting for
# it to end is no option).
wait_for() {
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  return 1
}
reg_value() { # key, value name ("(Default)" for the key's own): the data, or nothing
  local which=(/v "$2")
  [ "$2" = "(Default)" ] && which=(/ve)
  win reg query "HKCU\\$1" "${which[@]}" | awk -v name="$2" '
    { line = $0; sub(/^ +/, "", line) }
    index(line, name " ") == 1 { sub(/^[^ ]+( [^ ]+)* +REG_[A-Z_]+ +/, "", line); print line }'
}
has_key() { win reg query "HKCU\\$1" >/dev/null && win reg query "HKCU\\$1" | grep -q .; }

win cmd.exe /c exit
user=$(ls "$prefix/drive_c/users" | grep -v -x -e Public -e crossover | head -n1)
profile="$prefix/drive_c/users/$user"
local_data="$profile/AppData/Local"
roaming="$profile/AppData/Roaming"
install_dir="$local_data/Programs/Kestrova Launcher"
install_dir_win="C:\\users\\$user\\AppData\\Local\\Programs\\Kestrova Launcher"
shortcut="$roaming/Microsoft/Windows/Start Menu/Programs/Kestrova Launcher.lnk"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\com.kestrova.launcher'
scheme_key='Software\Classes\kestrova'
starts="$profile/Temp/kestrova-launcher-starts.txt" # %TEMP% in a Wine prefix

# A clean start: what an earlier run may have left.
win reg delete "HKCU\\$uninstall_key" /f || true
win reg delete "HKCU\\$scheme_key" /f || true
rm -rf "$install_dir" "$shortcut" "$local_data/com.kestrova.launcher" "$roaming/com.kestrova.launcher" "$starts"

# The player's data from an earlier use of the launcher.
mkdir -p "$local_data/com.kestrova.launcher/assets" "$roaming/com.kestrova.launcher"
echo '{}' >"$local_data/com.kestrova.launcher/assets/index.json"
echo '{"main":{"x":10,"y":20}}' >"$roaming/com.kestrova.launcher/.window-state.json"

win "$installer" /S
for file in kestrova-launcher.exe kestrova-sync.exe uninstall.exe; do
  check "installed $file" test -f "$install_dir/$file"
done
check "Start-menu shortcut" test -f "$shortcut"
check "DisplayName" test "$(reg_value "$uninstall_key" DisplayName)" = "Kestrova Launcher"
check "DisplayVersion" test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version"
check "Publisher" test "$(reg_value "$uninstall_key" Publisher)" = "Kestrova"
check "DisplayIcon" test "$(reg_value "$uninstall_key" DisplayIcon)" = "$install_dir_win\\kestrova-launcher.exe,0"
check "EstimatedSize" test "$(reg_value "$uninstall_key" EstimatedSize)" != ""
check "UninstallString" test "$(reg_value "$uninstall_key" UninstallString)" = "\"$install_dir_win\\uninstall.exe\""
check "QuietUninstallString" \
  test "$(reg_value "$uninstall_key" QuietUninstallString)" = "\"$install_dir_win\\uninstall.exe\" /S"
check "scheme" test "$(reg_value "$scheme_key" '(Default)')" = "URL:kestrova protocol"
check "scheme marker" has_key "$scheme_key\\shell\\open\\command"
check "scheme command" \
  test "$(reg_value "$scheme_key\\shell\\open\\command" '(Default)')" = "\"$install_dir_win\\kestrova-launcher.exe\" \"%1\""
check "scheme icon" test "$(reg_value "$scheme_key\\DefaultIcon" '(Default)')" = "$install_dir_win\\kestrova-launcher.exe,0"
check "a silent install starts nothing" test ! -e "$starts"
check "installed kestrova-sync runs" test "$(win "$install_dir/kestrova-sync.exe" --version)" = "kestrova-sync $version"
check "installed launcher runs" test "$(win "$install_dir/kestrova-launcher.exe" --version)" = "kestrova-launcher stand-in"
check "the launcher's sign-in stored" win "$install_dir/kestrova-launcher.exe" --vault store

# Passive, as an update runs it: over the installed one, then the launcher starts.
win "$installer" /P || true
check "a passive install starts the launcher" wait_for grep -q '^started' "$starts"
check "still one uninstall entry, same version" test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version"

win "$install_dir/uninstall.exe" /S
check "installation folder removed" wait_for test ! -e "$install_dir"
check "shortcut removed" test ! -e "$shortcut"
check "uninstall entry removed" bash -c "! $(declare -f win has_key); wine_run='$wine_run' prefix='$prefix' has_key '$uninstall_key'"
check "scheme removed" bash -c "! $(declare -f win has_key); wine_run='$wine_run' prefix='$prefix' has_key '$scheme_key'"
check "pack indexes kept" test -f "$local_data/com.kestrova.launcher/assets/index.json"
check "window position kept" test -f "$roaming/com.kestrova.launcher/.window-state.json"

# Asked to, the uninstaller removes the player's data too.
win "$installer" /S
check "the sign-in still there after the first uninstall" win "$install_dir/kestrova-launcher.exe" --vault exists
win "$install_dir/uninstall.exe" /S /PURGE
check "installation folder removed (purge)" wait_for test ! -e "$install_dir"
check "local data removed (purge)" test ! -e "$local_data/com.kestrova.launcher"
check "roaming data removed (purge)" test ! -e "$roaming/com.kestrova.launcher"
# The vault is asked through a program: the stand-in is gone with the installation.
cp "$(dirname "$installer")/launcher_stand_in.exe" "$prefix/drive_c/stand-in.exe"
check "sign-in removed (purge)" bash -c "! $(declare -f win); wine_run='$wine_run' prefix='$prefix' win 'C:\\stand-in.exe' --vault exists"
rm -f "$prefix/drive_c/stand-in.exe"

echo "$failures failure(s)"
test "$failures" -eq 0
