#!/usr/bin/env python3
"""One game of varnel-uci against itself through polyglot, the adapter that turns a UCI engine
into an xboard one for chess GUIs. polyglot checks every move the engine sends against its own
rules and relays the engine's thinking lines, so the game fails on an illegal move, on a
protocol error, or when no thinking line carries a score other than zero.

usage: polyglot_game.py POLYGLOT ENGINE
"""
import queue
import subprocess
import sys
import threading

PLIES = 60
TIMEOUT = 60  # seconds for any one reply


def main():
    polyglot, engine = sys.argv[1], sys.argv[2]
    proc = subprocess.Popen([polyglot, "-noini", "-ec", engine], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l.rstrip("\n")) for l in proc.stdout],
                     daemon=True).start()

    def send(text):
        proc.stdin.write(text + "\n")
        proc.stdin.flush()

    def wait_for(done):
        while True:
            try:
                line = lines.get(timeout=TIMEOUT)
            except queue.Empty:
                sys.exit("no reply from polyglot within %d s" % TIMEOUT)
            if "Illegal" in line or "Error" in line or "error" in line:
                sys.exit("polyglot: " + line)
            result = done(line)
            if result:
                return result

    send("xboard")
    send("protover 2")
    wait_for(lambda l: l == "feature done=1")
    send("new")
    send("post")
    send("sd 3")
    scores = []
    plies = 0
    ended = None
    for plies in range(1, PLIES + 1):
        send("go")
        def move_or_end(line):
            words = line.split()
            if len(words) >= 5 and words[0].isdigit():  # depth score time nodes pv...
                scores.append(int(words[1]))
            if line.startswith("move "):
                return line
            if line.startswith(("1-0", "0-1", "1/2-1/2", "resign")):
                return line
            return None
        reply = wait_for(move_or_end)
        if not reply.startswith("move "):
            ended = reply
            break
        send("force")  # the engine plays the next move too, on the next "go"
    send("quit")
    proc.wait(timeout=TIMEOUT)
    if not any(s != 0 for s in scores):
        sys.exit("no thinking line with a score other than zero: %s" % scores[:10])
    print("%d plies%s, %d thinking lines" % (plies, ", ended: " + ended if ended else "",
                                              len(scores)))


if __name__ == "__main__":
    main()
