#!/usr/bin/env python3
"""Posts scores from many threads and records every one the server acknowledged (200); stops after
SECONDS or when the server is gone. Then, with --check, reads the board and reports any acknowledged
score missing. usage: leaderboard-kill.py PORT PLAYERS SECONDS ACKS_FILE [--check]"""
import http.client
import json
import sys
import threading
import time

port, players, seconds, acks_file = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]


def check():
    best = {}
    with open(acks_file) as f:
        for line in f:
            player, score = line.split()
            best[player] = max(best.get(player, 0), int(score))
    missing = 0
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    for player, score in best.items():
        conn.request("GET", f"/v2/boards/followers?top=0&player={player}")
        got = json.loads(conn.getresponse().read())["player"]["score"]
        if got < score:
            missing += 1
    print(f"acknowledged players: {len(best)}, missing or lower on the board: {missing}")
    sys.exit(1 if missing else 0)


if "--check" in sys.argv:
    check()

acks, lock, stop = [], threading.Lock(), time.time() + seconds
statuses = {}


def worker(slot, count):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    score = 2_000_000
    i = slot
    while time.time() < stop:
        # The upper half of the players, which the mixed load (posting from the bottom up) has not
        # reached, so the first post of each is within the growth ceiling.
        index = players // 2 + i % (players // 2)
        i += count
        score += 1
        body = json.dumps({"board": "followers", "score": score})
        try:
            conn.request("POST", "/v2/scores", body, {"Authorization": f"Bearer tok{index}",
                                                       "Content-Type": "application/json"})
            response = conn.getresponse()
            response.read()
        except Exception:
            time.sleep(0.05)
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            with lock:
                statuses["no answer"] = statuses.get("no answer", 0) + 1
            continue
        with lock:
            statuses[response.status] = statuses.get(response.status, 0) + 1
            if response.status == 200:
                acks.append((f"p{index}", score))


threads = [threading.Thread(target=worker, args=(k, 32)) for k in range(32)]
for t in threads:
    t.start()
for t in threads:
    t.join()
with open(acks_file, "w") as f:
    for player, score in acks:
        f.write(f"{player} {score}\n")
print("answers:", dict(sorted(statuses.items(), key=str)))
