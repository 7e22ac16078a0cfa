#!/usr/bin/env python3
"""Pixelsieve beside its peers, from the JSON of pixelsieve_bench run with repetitions.

For every case: the median output throughput (MB/s) of each decoder over the repetitions, with
its range, and Pixelsieve's median divided by each peer's. Pairs compared: pixelsieve_buf with
giflib_slurp and pixelsieve_file with giflib_lines on GIFs; pixelsieve with mupdf and qpdf on
PDF streams. The last lines give the lowest ratio against each peer.

    python3 compare_peers.py runs.json
"""
import json
import statistics
import sys
from collections import defaultdict

PAIRS = {
    "giflib_slurp": "pixelsieve_buf",
    "giflib_lines": "pixelsieve_file",
    "mupdf": "pixelsieve",
    "qpdf": "pixelsieve",
}


def throughputs(report):
    """(case, decoder) -> MB/s of each repetition."""
    runs = defaultdict(list)
    for run in report["benchmarks"]:
        if run.get("run_type") != "iteration" or "bytes_per_second" not in run:
            continue
        case, decoder = run["run_name"].rsplit("/", 1)
        runs[case, decoder].append(run["bytes_per_second"] / 1e6)
    return runs


def main(path):
    with open(path) as file:
        report = json.load(file)
    runs = throughputs(report)
    lowest = {}
    cases = sorted({case for case, _ in runs})
    print(f"{'case':58} {'decoder':16} {'median':>9} {'range':>19} {'ratio':>6}")
    for case in cases:
        for decoder in sorted(d for c, d in runs if c == case):
            values = runs[case, decoder]
            median = statistics.median(values)
            line = f"{case:58} {decoder:16} {median:9.4g} {min(values):9.4g}-{max(values):<9.4g}"
            ours = PAIRS.get(decoder)
            if ours and (case, ours) in runs and median > 0:
                ratio = statistics.median(runs[case, ours]) / median
                line += f" {ratio:6.2f}"
                if decoder not in lowest or ratio < lowest[decoder][0]:
                    lowest[decoder] = (ratio, case)
            print(line)
    print(f"load: {report['context'].get('load_avg')}")
    for peer, (ratio, case) in sorted(lowest.items()):
        print(f"lowest ratio against {peer}: {ratio:.2f} ({case})")


if __name__ == "__main__":
    main(sys.argv[1])
