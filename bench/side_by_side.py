#!/usr/bin/env python3
"""Whole-process speed and memory of `ovp` beside its peers, measured in one run.

Each job runs `ovp` and the peer doing the same work on the same bytes, several times,
interleaved (ovp, peer, ovp, peer, ...) so that a busy machine slows both alike, and prints
the medians and their ratio. Peers: the LZFSE format's reference program
(../shared/tools/lzfse-reference, copied into the build folder), libplist's `plistutil`
(Debian's libplist-utils) and Python's plistlib. Inputs are generated, deterministically,
into <build>/bench-data. Every program writes its output to /dev/null (ovp to standard
output, which is /dev/null here): the peers do not sync their files to disk as ovp's
atomic file writes do, so writing files would time the disk rather than the work.

Usage: side_by_side.py BUILD_DIR [--runs N]
"""

import argparse
import os
import plistlib
import random
import shutil
import subprocess
import sys
import time
from datetime import datetime, timedelta
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
MIB = 1 << 20


def reference_program():
    """The reference beside the repository (../shared/tools), also from a worktree below it."""
    if os.environ.get("OVP_LZFSE_REFERENCE"):
        return Path(os.environ["OVP_LZFSE_REFERENCE"])
    for folder in (SOURCE.parent, SOURCE.parent.parent):
        candidate = folder / "shared" / "tools" / "lzfse-reference"
        if candidate.exists():
            return candidate
    return SOURCE.parent / "shared" / "tools" / "lzfse-reference"


class Measurement:
    def __init__(self, seconds, peak_kib):
        self.seconds = seconds
        self.peak_kib = peak_kib


def run(command):
    """Runs one process to its end; its wall time and peak resident memory (KiB).

    The peak comes from GNU time in a second run: a child forked from this interpreter
    would report the interpreter's size as its own peak (Linux keeps it across exec)."""
    start = time.perf_counter()
    process = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if process.returncode != 0:
        sys.exit(f"side_by_side: {' '.join(map(str, command))} failed ({process.returncode}): "
                 f"{process.stderr.decode(errors='replace').strip()}")
    return Measurement(seconds, None)


def peak_kib(command):
    report = subprocess.run(["/usr/bin/time", "-f", "%M", *map(str, command)], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(report.stderr.decode().strip().splitlines()[-1])


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def interleaved(commands, runs, memory=False):
    """Medians (seconds, peak KiB or None) of each command, run in turn `runs` times."""
    times = [[] for _ in commands]
    peaks = [[] for _ in commands]
    for _ in range(runs):
        for index, command in enumerate(commands):
            if memory:
                peaks[index].append(peak_kib(command))
            else:
                times[index].append(run(command).seconds)
    return [(median(t) if t else None, median(p) if p else None) for t, p in zip(times, peaks)]


# ---- inputs ----

WORDS = ("preference bundle specifier cell switch slider value default key title footer group "
         "link list segment text field secure edit toggle enabled hidden color image label "
         "the of and to in is that it for on with as was at by this be from or have an").split()


def make_text(path, size):
    """Prose-like text: words, numbers and the repository's own sources, repeated."""
    if path.exists() and path.stat().st_size == size:
        return
    rng = random.Random(19)
    sources = b"".join(p.read_bytes() for p in sorted((SOURCE / "platform" / "foundation").rglob("*.cpp")))
    chunks = []
    total = 0
    while total < size:
        words = " ".join(rng.choice(WORDS) for _ in range(rng.randint(8, 24)))
        line = (words.capitalize() + f" {rng.randint(0, 99999)}.\n").encode()
        chunks.append(line)
        total += len(line)
        if rng.random() < 0.002:
            start = rng.randrange(0, max(1, len(sources) - 8192))
            chunks.append(sources[start:start + 8192])
            total += 8192
    path.write_bytes(b"".join(chunks)[:size])


def settings_tree(entries):
    root = {}
    when = datetime(2023, 3, 7, 12, 0, 0)
    for i in range(entries):
        root[f"key{i}"] = {
            "name": f"Setting number {i}",
            "enabled": i % 3 == 0,
            "count": (i * 7919 % 100003) - 5000,
            "ratio": (i % 1000) / 7.0,
            "label": (f"Gr\u00f6\u00dfe {i}" if i % 5 == 0 else f"Size <{i}> & more"),
            "tags": ["alpha", f"tag{i % 97}", i % 2 == 0],
            "blob": bytes((i * 31 + k) & 0xFF for k in range(16)),
            "when": when + timedelta(minutes=i),
        }
    return root


def make_plist(path, target_size, form):
    """A settings-like property list of about `target_size` bytes in the given form."""
    if path.exists():
        return
    fmt = plistlib.FMT_BINARY if form == "binary" else plistlib.FMT_XML
    entries = 1000
    for _ in range(2):  # estimate, then correct once (keys grow with the count)
        size = len(plistlib.dumps(settings_tree(entries), fmt=fmt))
        entries = max(1, int(entries * target_size / size))
    path.write_bytes(plistlib.dumps(settings_tree(entries), fmt=fmt))


# ---- report ----

def row(job, ovp, peer, ratio, goal):
    print(f"| {job:<45} | {ovp:>15} | {peer:<36} | {ratio:>7} | {goal:<8} |")


def seconds_text(seconds):
    return f"{seconds * 1000:.1f} ms" if seconds < 1 else f"{seconds:.3f} s"


def inputs(data):
    return (data / "text-48mb.txt", data / "settings-2kb.plist", data / "settings-5mb.bplist",
            data / "settings-5mb.xml", data / "settings-15mb.bplist", data / "settings-15mb.xml")


def generate(data):
    text, small, binary5, xml5, binary15, xml15 = inputs(data)
    make_text(text, 48 * 1000 * 1000)
    if not small.exists():
        small.write_bytes(plistlib.dumps(settings_tree(4), fmt=plistlib.FMT_XML))
    make_plist(binary5, 5 * MIB, "binary")
    make_plist(xml5, 5 * MIB, "xml")
    make_plist(binary15, 15 * MIB, "binary")
    if not xml15.exists():  # the same list in the XML form (about 44 MB)
        with open(binary15, "rb") as source:
            xml15.write_bytes(plistlib.dumps(plistlib.load(source), fmt=plistlib.FMT_XML))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--generate":
        return generate(Path(sys.argv[2]))
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--runs", type=int, default=7)
    options = parser.parse_args()
    build = options.build.resolve()
    ovp = build / "tools" / "ovp" / "ovp"
    data = build / "bench-data"
    data.mkdir(exist_ok=True)
    reference = build / "bench" / "lzfse-reference"
    source_reference = reference_program()
    if source_reference.exists() and not reference.exists():
        reference.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source_reference, reference)
    plistutil = shutil.which("plistutil")
    if not plistutil:
        sys.exit("side_by_side: plistutil is missing (Debian's libplist-utils; run scripts/setup.sh)")
    runs = options.runs
    python = sys.executable

    text, small, binary5, xml5, binary15, xml15 = inputs(data)
    # The inputs are made in a child: this interpreter stays small, so forking it to start
    # each measured process costs little.
    subprocess.run([python, __file__, "--generate", data], check=True)

    plistlib_convert = (
        "import plistlib,sys;"
        "v=plistlib.load(open(sys.argv[1],'rb'));"
        "plistlib.dump(v,open(sys.argv[2],'wb'),fmt=plistlib.FMT_BINARY if sys.argv[3]=='binary' else plistlib.FMT_XML)")

    print(f"side by side, median of {runs} interleaved runs (whole processes)\n")
    row("job", "ovp", "peer", "ratio", "goal")
    row("-" * 45, "-" * 15, "-" * 36, "-" * 7, "-" * 8)

    if reference.exists():
        packed_ovp = data / "text.ovp.lzfse"
        packed_ref = data / "text.ref.lzfse"
        run([ovp, "compress", "-a", "lzfse", text, "-o", packed_ovp])
        run([reference, "-encode", "-i", text, "-o", packed_ref])
        (ovp_encode, _), (ref_encode, _) = interleaved(
            [[ovp, "compress", "-a", "lzfse", text], [reference, "-encode", "-i", text, "-o", os.devnull]], runs)
        (ovp_decode, _), (ref_decode, _) = interleaved(
            [[ovp, "decompress", "-a", "lzfse", packed_ref],
             [reference, "-decode", "-i", packed_ref, "-o", os.devnull]], runs)
        row("LZFSE decode, 48 MB text", seconds_text(ovp_decode), f"reference {seconds_text(ref_decode)}",
            f"{ovp_decode / ref_decode:.2f}", "<= 0.9")
        # The same stream from a pipe, which goes through the streaming decoder: `cat` feeds both.
        (ovp_pipe, _), (ref_pipe, _) = interleaved(
            [["sh", "-c", f'cat "{packed_ref}" | "{ovp}" decompress -a lzfse'],
             ["sh", "-c", f'cat "{packed_ref}" | "{reference}" -decode -o {os.devnull}']], runs)
        row("LZFSE decode, same, from a pipe", seconds_text(ovp_pipe), f"reference {seconds_text(ref_pipe)}",
            f"{ovp_pipe / ref_pipe:.2f}", "<= 1.0")
        row("LZFSE encode, same", seconds_text(ovp_encode), f"reference {seconds_text(ref_encode)}",
            f"{ovp_encode / ref_encode:.2f}", "<= 1.0")
        ovp_size, ref_size = packed_ovp.stat().st_size, packed_ref.stat().st_size
        row("LZFSE output size", f"{ovp_size}", f"reference {ref_size}", f"{ovp_size / ref_size:.3f}", "<= 1.01")
    else:
        print(f"(LZFSE rows skipped: no reference program at {source_reference})")

    (ovp_b2x, _), (lib_b2x, _), (py_b2x, _) = interleaved(
        [[ovp, "plist", "convert", binary5, "--to", "xml"],
         [plistutil, "-i", binary5, "-o", os.devnull, "-f", "xml"],
         [python, "-c", plistlib_convert, binary5, os.devnull, "xml"]], runs)
    row("binary -> XML plist, 5 MB", seconds_text(ovp_b2x),
        f"libplist {seconds_text(lib_b2x)}, plistlib {seconds_text(py_b2x)}", f"{ovp_b2x / lib_b2x:.2f}", "<= 0.8")

    (ovp_x2b, _), (lib_x2b, _), (py_x2b, _) = interleaved(
        [[ovp, "plist", "convert", xml5, "--to", "binary"],
         [plistutil, "-i", xml5, "-o", os.devnull, "-f", "bin"],
         [python, "-c", plistlib_convert, xml5, os.devnull, "binary"]], runs)
    row("XML -> binary plist, 5 MB", seconds_text(ovp_x2b),
        f"libplist {seconds_text(lib_x2b)}, plistlib {seconds_text(py_x2b)}", f"{ovp_x2b / lib_x2b:.2f}", "keep")

    (ovp_small, _), (lib_small, _) = interleaved(
        [[ovp, "plist", "convert", small, "--to", "binary"],
         [plistutil, "-i", small, "-o", os.devnull, "-f", "bin"]], runs * 3)
    row(f"{small.stat().st_size / 1000:.0f} KB plist convert", seconds_text(ovp_small),
        f"plistutil {seconds_text(lib_small)}", f"{ovp_small / lib_small:.1f}", "<= 2")

    [(_, help_kib)] = interleaved([[ovp, "--help"]], runs, memory=True)
    row("`ovp --help` peak memory", f"{help_kib / 1024:.1f} MiB", "", "", "< 16 MiB")

    # Memory above idle: the converting process's peak less the peak of the same program
    # doing almost nothing (a 2 KB conversion), as a multiple of the input's size.
    [(_, ovp_idle), (_, lib_idle)] = interleaved(
        [[ovp, "plist", "convert", small, "--to", "xml"], [plistutil, "-i", small, "-o", os.devnull]], 3,
        memory=True)

    def memory_row(job, source, to, goal, peer_runs=3):
        """ovp and plistutil converting `source` to the form `to`, memory above idle."""
        size = source.stat().st_size
        [(_, ovp_peak)] = interleaved([[ovp, "plist", "convert", source, "--to", to]], 3, memory=True)
        # plistutil takes most of a minute for the large XML document: its peak, which
        # varies little, is then measured once.
        [(_, lib_peak)] = interleaved(
            [[plistutil, "-i", source, "-o", os.devnull, "-f", "bin" if to == "binary" else "xml"]], peer_runs,
            memory=True)
        ovp_above = (ovp_peak - ovp_idle) * 1024 / size
        lib_above = (lib_peak - lib_idle) * 1024 / size
        row(f"{size / MIB:.0f} MB {job}, memory above idle",
            f"{(ovp_peak - ovp_idle) / 1024:.0f} MiB ({ovp_above:.1f}x)",
            f"libplist {(lib_peak - lib_idle) / 1024:.0f} MiB ({lib_above:.1f}x)", f"{ovp_above / lib_above:.2f}", goal)

    memory_row("binary -> XML", binary15, "xml", "<= 4x in")
    # The jobs that hold the parsed tree; the aim is a few times the file's size.
    memory_row("binary -> binary", binary15, "binary", "few x in")
    memory_row("XML -> binary", xml15, "binary", "few x in", peer_runs=1)


if __name__ == "__main__":
    main()
