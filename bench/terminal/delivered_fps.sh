#!/bin/sh
# Frames a real terminal draws per second while the show plays in a pixel look: kitty (its
# graphics protocol) and xterm (sixel) on a private Xvfb display, each for SECONDS, counted on
# the screen by x_frame_counter (distinct pictures of the terminal's window), with the
# program's own display line read from a screenshot afterwards (fps it got acknowledged, drops).
# Usage: delivered_fps.sh SALSPURA DATA_DIR X_FRAME_COUNTER [SECONDS] [OUT_DIR]
# Needs xvfb-run, kitty, xterm, xdotool and ImageMagick's import.
set -eu
program=$1
data=$2
counter=$3
seconds=${4:-5}
out=${5:-$(mktemp -d)}
# The fountain: particles move in every frame.
beat=388

run_one() {
    name=$1
    shift
    xvfb-run -a -s "-screen 0 1600x1200x24" sh -c '
        name=$1; counter=$2; seconds=$3; out=$4; shift 4
        LIBGL_ALWAYS_SOFTWARE=1 "$@" >"$out/$name.log" 2>&1 &
        terminal=$!
        window=""
        for i in $(seq 1 300); do
            window=$(xdotool search --name "^Brakmo presents Salspura :V$" 2>/dev/null | head -n 1) || true
            [ -n "$window" ] && break
            sleep 0.1
        done
        if [ -z "$window" ]; then echo "$name: no window"; kill $terminal; exit 1; fi
        # The show starts after its one-second delay and a short black screen.
        sleep 4
        eval "$(xdotool getwindowgeometry --shell "$window")"
        echo "$name: window ${WIDTH}x${HEIGHT}: $("$counter" "$DISPLAY" "$X" "$Y" "$WIDTH" "$HEIGHT" "$seconds")"
        # Typed through XTEST at the window under the pointer: xterm ignores sent events.
        xdotool mousemove $((X + 20)) $((Y + 20))
        xdotool key h
        sleep 2.5
        import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$name.png"
        xdotool key Escape
        sleep 1
        kill $terminal 2>/dev/null || true
        wait $terminal 2>/dev/null || true
    ' run "$name" "$counter" "$seconds" "$out" "$@"
}

show="env LANG=C.UTF-8 COLORTERM=truecolor $program --data $data --mute --fit pixels --full-screen no --start-beat $beat"
run_one kitty kitty --config NONE -o font_size=10 -o window_padding_width=0 -o remember_window_size=no \
    -o initial_window_width=900 -o initial_window_height=720 -o linux_display_server=x11 \
    -o background=#000000 --start-as=normal env TERM=xterm-kitty $show
run_one xterm xterm -ti vt340 -xrm "XTerm*numColorRegisters: 256" -xrm "XTerm*maxGraphicSize: 1000x1000" \
    -bg black -fg grey -b 0 -fn fixed -geometry 120x40 -e env TERM=xterm-256color $show
echo "screenshots with the display line: $out"
