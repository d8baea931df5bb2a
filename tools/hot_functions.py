#!/usr/bin/env python3
"""Reads callgrind profiles (written with --demangle=no) and prints the program's own functions they ran, one
symbol name a line, the most instructions first: the symbol ordering list of the program's code layout
(see tools/hot-functions.sh)."""
import collections
import os
import re
import sys

OWN = {"zubquillon", "libzubplatform.so", "libzubplatformqt.so"}
NAME = re.compile(r"^(c?ob|c?fn|fl|fi|fe|cfi|cfl)=(?:\((\d+)\))?\s*(.*)$")


def self_costs(path, totals):
    names = {"ob": {}, "fn": {}}
    current = {"ob": "", "fn": ""}
    after_call = False
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = NAME.match(line)
            if m:
                key, ident, name = m.groups()
                kind = "ob" if key in ("ob", "cob") else "fn" if key in ("fn", "cfn") else None
                if kind is None:
                    continue
                if ident:
                    if name:
                        names[kind][ident] = name
                    name = names[kind].get(ident, name)
                if key in ("ob", "fn"):
                    current[key] = name
                continue
            if line.startswith("calls="):
                after_call = True  # the next cost line is the call's inclusive cost
                continue
            if line and (line[0].isdigit() or line[0] in "+-*"):
                if after_call:
                    after_call = False
                    continue
                parts = line.split()
                if len(parts) > 1 and os.path.basename(current["ob"]) in OWN:
                    symbol = re.sub(r"'\d+$", "", current["fn"].split(" ")[0])
                    totals[symbol] += int(parts[1])


def main():
    totals = collections.Counter()
    for path in sys.argv[1:]:
        self_costs(path, totals)
    for symbol, cost in totals.most_common():
        if cost > 0 and not symbol.startswith("0x"):
            print(symbol)


if __name__ == "__main__":
    main()
