#!/usr/bin/env python3
"""Starts quon86 on the current X display, waits for its window, takes a
screenshot of it and ends the program the way a desktop session would."""
import os, signal, subprocess, sys, tempfile, time

exe = sys.argv[1]
proc = subprocess.Popen([exe], cwd=os.path.dirname(exe), stderr=subprocess.PIPE, text=True)
window = None
deadline = time.time() + 20
while time.time() < deadline and window is None and proc.poll() is None:
    r = subprocess.run(['xdotool', 'search', '--name', '^Quon 1.0.7$'], capture_output=True, text=True)
    if r.returncode == 0 and r.stdout.strip():
        window = r.stdout.split()[0]
    else:
        time.sleep(0.2)
if window is None:
    proc.kill()
    print('FAIL no window titled "Quon 1.0.7"; stderr:', proc.communicate()[1])
    sys.exit(1)
with tempfile.TemporaryDirectory() as d:
    shot = os.path.join(d, 'window.png')
    subprocess.run(['import', '-window', window, shot], check=True, timeout=20)
    size = subprocess.run(['identify', '-format', '%w %h', shot], capture_output=True, text=True).stdout
    print('window screenshot', size)
proc.send_signal(signal.SIGTERM)
rc = proc.wait(timeout=20)
print('exit status', rc)
sys.exit(0 if rc == 0 else 1)
