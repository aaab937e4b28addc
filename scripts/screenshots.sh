#!/usr/bin/env bash
# Screenshots of the running application on a virtual display: the splash,
# the login window and the main window after a login.
#   scripts/screenshots.sh [OUT_DIR] [ACCOUNT]    (default: .run/shots, 周志强)
#   scripts/screenshots.sh --manual               the pictures of the user manual,
#                                                 written to docs/manual/images/
# SA_RUN_DIR moves the demo's folder (as for demo-setup.sh). The application
# talks to its server on port 3306; when that port is taken on this machine,
# run the script in a network namespace of its own, for example
#   unshare -n bash -c 'ip link set lo up && scripts/screenshots.sh --manual'
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
run=${SA_RUN_DIR:-$top/.run}
export SA_RUN_DIR=$run

manual=0
if [ "${1:-}" = --manual ]; then
  manual=1
  out=$top/docs/manual/images
  mkdir -p "$out"
  account=周志强
  # The main window's smallest width; pictures wider than the help
  # window's text column are scaled down to fit it.
  screen=800x700
  fit_width=660
else
  out=$(mkdir -p "${1:-$run/shots}" && cd "${1:-$run/shots}" && pwd)
  account=${2:-周志强}
  screen=1280x800
  fit_width=
fi

"$top/scripts/demo-setup.sh" >/dev/null
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  "$top/scripts/db.sh" stop "$run/db" >/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

# shot NAME [WINDOW_TITLE]: the whole screen, or only the window whose title
# contains WINDOW_TITLE.
shot() {
  local src=(-root)
  [ -n "${2:-}" ] && src=(-id "$(window_id "$2")")
  local pnm=$run/shot.pnm width
  xwd "${src[@]}" -silent | xwdtopnm >"$pnm" 2>/dev/null
  width=$(pamfile "$pnm" | sed -n 's/.* \([0-9]*\) by [0-9]*.*/\1/p')
  if [ -n "$fit_width" ] && [ "${width:-0}" -gt "$fit_width" ]; then
    pamscale -width "$fit_width" -filter sinc "$pnm" | pnmtopng -compression 9 >"$out/$1.png" 2>/dev/null
  else
    pnmtopng -compression 9 "$pnm" >"$out/$1.png" 2>/dev/null
  fi
  rm -f "$pnm"
  # Smaller files for the manual, when an optimiser is installed.
  if command -v optipng >/dev/null; then optipng -quiet -o2 "$out/$1.png" || true
  elif command -v pngcrush >/dev/null; then pngcrush -q -ow "$out/$1.png" || true
  fi
  echo "$out/$1.png"
}

# The newest visible window whose title contains $1. xdotool's own --name
# search cannot match Chinese titles (it reads the legacy WM_NAME), so the
# titles are compared here.
window_id() {
  local id found=
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    case "$(xdotool getwindowname "$id" 2>/dev/null)" in *"$1"*) found=$id ;; esac
  done
  [ -n "$found" ] && echo "$found"
}

# Waits (up to 20 s) until a visible window whose title matches $1 exists.
await_window() {
  for _ in $(seq 1 80); do
    window_id "$1" >/dev/null && return 0
    sleep 0.25
  done
  echo "window \"$1\" did not appear" >&2
  return 1
}

# A window larger than the virtual screen would be cut off in its picture.
fit_to_screen() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  local w=${screen%x*} h=${screen#*x}
  if [ "$WIDTH" -gt "$w" ] || [ "$HEIGHT" -gt "$h" ]; then
    xdotool windowmove "$1" 0 0
    xdotool windowsize "$1" $((WIDTH > w ? w : WIDTH)) $((HEIGHT > h ? h : HEIGHT))
    sleep 1
  fi
}

# The login box offers the account first; typing the password is then enough.
start_app() {
  printf '[User]\r\nUser1=%s\r\n' "$account" | iconv -f utf-8 -t gbk >"$run/app/Users.dat"
  # A killed earlier run leaves the account marked online, which would add a warning.
  "$top/scripts/db.sh" sql "$run/db" didododederaz -e "update users set Online='0'" >/dev/null
  (cd "$run/app" && exec ./schooladmin) >/dev/null 2>&1 &
  app=$!
}
stop_app() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
  sleep 0.5
}
log_in() {
  await_window 用户登录
  sleep 1
  xdotool type --delay 40 123456
  xdotool key Return
  await_window 校务管理系统
  sleep 2.5
}

if [ "$manual" = 0 ]; then
  start_app
  sleep 1.2
  shot splash
  sleep 5
  shot login
  xdotool type --delay 40 123456
  xdotool key Return
  sleep 3
  shot main
  exit 0
fi

# The manual's pictures. Each scene starts the application afresh, logs in and
# opens one window through the menu's keyboard accelerators (menus opened from
# the keyboard select their first item; the arrow keys skip separators).
start_app
await_window 用户登录
sleep 2
shot login 用户登录
log_in
shot main
stop_app

# scene NAME WINDOW_TITLE KEY...: opens a window by keys and keeps its picture
# (only that window when a title is given, else the whole screen).
scene() {
  local name=$1 title=$2
  shift 2
  start_app
  log_in
  # Without a window manager nobody gives the main window the keyboard focus.
  xdotool windowfocus --sync "$(window_id 校务管理系统)"
  sleep 0.5
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.4
  done
  if [ -n "$title" ]; then
    await_window "$title"
    fit_to_screen "$(window_id "$title")"
  fi
  # Text typed into the window once it is there (then Enter), when asked for.
  if [ -n "${type_after:-}" ]; then
    sleep 1
    xdotool type --delay 60 "$type_after"
    xdotool key Return
  fi
  sleep 2
  shot "$name" "$title"
  stop_app
}

# 资料列表 → 在校学生列表 (the roster page of the main window)
scene roster "" alt+l Return
# 教务管理 → 登分表管理
scene score-sheets 登分表管理 alt+j Down Down Down Return
# 教务管理 → 新生电脑分班
scene division 新生分班 alt+j Down Down Down Down Down Return
# 系统管理 → 系统数据管理 → 系统数据维护
scene maintenance 系统数据维护 alt+s Down Down Down Down Down Down Right Down Return
# 评测管理 → 远程登分系统
scene score-entry 远程登分 alt+e Down Down Down Down Down Down Return
# 系统管理 → 校务设置
scene school-setup 校务管理系统设置 alt+s Return
# 帮助 → 使用手册, searching it for a word
type_after=毕业升级 scene help-window 使用手册 alt+h Return

du -ch "$out"/*.png | tail -1
