#!/bin/sh
# install_run.sh BUILD_DIR WORK_DIR: installs the build into WORK_DIR/prefix, starts the installed binary
# headless from an unrelated folder, stops it with SIGTERM and checks the exit code and the saved data.
set -eu
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work/elsewhere"
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
cd "$work/elsewhere"
"$work/prefix/bin/orv" --headless --data "$work/data" > "$work/run.log" 2>&1 &
pid=$!
# Wait for start-up to have written the data folder (the bootstrap scene is up by then).
tries=0
while [ ! -f "$work/data/prefs.json" ] && [ $tries -lt 100 ]; do
    if ! kill -0 $pid 2>/dev/null; then
        cat "$work/run.log"
        echo "install_run: the installed orv stopped on its own"
        exit 1
    fi
    sleep 0.1
    tries=$((tries + 1))
done
kill -TERM $pid
code=0
wait $pid || code=$?
cat "$work/run.log"
if [ $code -ne 0 ]; then
    echo "install_run: exit code $code after SIGTERM (expected 0)"
    exit 1
fi
grep -q "asked to stop, shutting down" "$work/run.log" || { echo "install_run: no clean shutdown"; exit 1; }
if grep -q "assets not found" "$work/run.log"; then
    exit 1
fi
rm -rf "$work"
