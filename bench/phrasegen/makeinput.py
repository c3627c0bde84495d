#!/usr/bin/env python3
"""Writes the benchmark's columns as a phrase file (.pgf) and as JSON for the
reference script: six columns, 10 x 10 x 10 x 10 x 10 x SIZE phrases.

    makeinput.py OUT.pgf OUT.json [LAST_COLUMN_SIZE]
"""
import json
import sys

words = [
    ["cheap", "new", "used", "small", "large", "[-BLANK-]", "red", "fast", "quiet", "old"],
    ["family", "city", "sports", "electric", "classic", "compact", "touring", "vintage", "rental", "luxury"],
    ["cars", "bikes", "boats", "vans", "trucks", "scooters", "campers", "buses", "trailers", "kayaks"],
    ["for sale", "to rent", "on offer", "in stock", "at auction", "wanted", "for hire", "on sale", "to buy", "to lease"],
    ["in Madrid", "in Lisbon", "in Porto", "in Seville", "in Valencia", "in Bilbao", "in Malaga", "in Braga", "in Faro", "in Leon"],
]
size = int(sys.argv[3]) if len(sys.argv) > 3 else 40
last = [f"this week {i}" if i % 7 else f"today {i}." for i in range(size)]
columns = words + [last]
rows = max(len(c) for c in columns)
with open(sys.argv[1], "w", encoding="utf-8", newline="") as f:
    for r in range(rows):
        f.write("".join((c[r] if r < len(c) else "") + "," for c in columns + [[]] * (10 - len(columns))) + "\r\n")
json.dump(columns, open(sys.argv[2], "w", encoding="utf-8"))
