#!/usr/bin/env python3
"""The same phrases as `wordvane-cli phrases`, written with itertools.product:
the yardstick of bench/phrasegen/figures.sh.

    reference.py COLUMNS.json OUT [SEPARATOR] [END]
"""
import itertools
import json
import sys

BLANK = "[-BLANK-]"


def main():
    columns = json.load(open(sys.argv[1], encoding="utf-8"))
    out_path = sys.argv[2]
    sep = sys.argv[3] if len(sys.argv) > 3 else " "
    end = sys.argv[4] if len(sys.argv) > 4 else "."
    with open(out_path, "w", encoding="utf-8", newline="\n", buffering=1 << 20) as out:
        write = out.write
        for combination in itertools.product(*columns):
            phrase = sep.join(combination)
            if BLANK in phrase:
                phrase = phrase.replace(BLANK, sep)
                while "  " in phrase:
                    phrase = phrase.replace("  ", " ")
            write(phrase.replace("..", ". ") + end + "\n")


if __name__ == "__main__":
    main()
