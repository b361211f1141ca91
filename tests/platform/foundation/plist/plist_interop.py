#!/usr/bin/env python3
"""Helper of PropertyListInteropTest: Python's plistlib reads the property lists our writers
make and writes some of its own, so that the C++ test checks both directions.

  plist_interop.py convert IN OUT xml|binary   read IN with plistlib, write OUT (key order kept)
  plist_interop.py sample OUT xml|binary       write plistlib's own sample tree to OUT
"""
import datetime
import plistlib
import sys


def form(name):
    return plistlib.FMT_XML if name == "xml" else plistlib.FMT_BINARY


def sample():
    return {
        "aBool": True,
        "aDate": datetime.datetime(2004, 10, 26, 10, 33, 33),
        "aDict": {"nested": [1, 2, "three"], "shared": "twice", "again": "twice"},
        "aFloat": 0.1,
        "aHugeInt": 2**64 - 1,
        "aList": [False, -5, 2**63 - 1, -(2**63), b"\x00\x01\x02", [], {}],
        "aString": "Caf\u00e9 \U0001F600",
        "data": bytes(range(256)) * 2,
        "empty": "",
        "negative": -80000000000,
    }


def main():
    if sys.argv[1] == "convert":
        with open(sys.argv[2], "rb") as source:
            value = plistlib.load(source)
        with open(sys.argv[3], "wb") as target:
            plistlib.dump(value, target, fmt=form(sys.argv[4]), sort_keys=False)
    elif sys.argv[1] == "sample":
        with open(sys.argv[2], "wb") as target:
            plistlib.dump(sample(), target, fmt=form(sys.argv[3]))
    else:
        sys.exit("unknown mode " + sys.argv[1])


if __name__ == "__main__":
    main()
