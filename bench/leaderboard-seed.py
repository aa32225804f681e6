#!/usr/bin/env python3
"""Writes SQL that registers N players p0..p<N-1> (tokens tok0..) with a score each, for the load bench:
one transaction, as sqlite3 or psql reads it. usage: leaderboard-seed.py N WEEK_START_SECONDS"""
import hashlib
import sys

n, week = int(sys.argv[1]), int(sys.argv[2])
out = sys.stdout
out.write("BEGIN;\n")
for i in range(n):
    token = hashlib.sha256(f"tok{i}".encode()).hexdigest()
    score = (i * 7919) % 1000000
    out.write(f"INSERT INTO players (id, token_hash, name, avatar, created_ms, last_post_ms, last_score, seq) "
              f"VALUES ('p{i}', '{token}', 'player {i}', {i % 24}, 1, 1, {score}, {i + 1});\n")
    for period in (0, week):
        out.write(f"INSERT INTO scores (board, period, player, score, reached_ms, seq) "
                  f"VALUES ('followers', {period}, 'p{i}', {score}, {i}, {i + 1});\n")
out.write("COMMIT;\n")
