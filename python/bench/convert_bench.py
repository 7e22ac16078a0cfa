#!/usr/bin/env python3
"""Throughput of sheetmill.dask.convert on a local cluster against sheetmill-cli -j N, over a
folder of small files; the runs alternate and the medians are reported with their ranges.

  python3 python/bench/convert_bench.py [--files 2000] [--rounds 5] [--cli build/bin/sheetmill-cli]

Reports wall time and CPU time (user + system of every process that took part), since a busy
machine stretches the first and not the second. Run it with PYTHONPATH=python from the
checkout, after a build.
"""

import argparse
import os
import pathlib
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import distributed

import sheetmill
import sheetmill.dask

ROOT = pathlib.Path(__file__).resolve().parents[2]


def small_files(folder, count):
    """count copies, under names of their own, of the real files whose text the suite gives."""
    sources = []
    for path in sorted((ROOT / "tests" / "data" / "lotus").glob("*/*")):
        try:
            sheetmill.text(path)
            sources.append(path)
        except sheetmill.SheetmillError:
            pass
    for number in range(count):
        source = sources[number % len(sources)]
        shutil.copy(source, folder / f"file-{number:05d}{source.suffix}")
    return len(sources)


def children_cpu():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def run_cli(cli, source, output, jobs):
    cpu, started = children_cpu(), time.perf_counter()
    subprocess.run([cli, "convert", "-j", str(jobs), "-o", str(output), str(source)], check=True,
                   capture_output=True)
    return time.perf_counter() - started, children_cpu() - cpu, 0.0


def worker_cpu(client):
    def own_cpu():
        used = resource.getrusage(resource.RUSAGE_SELF)
        return used.ru_utime + used.ru_stime
    return sum(client.run(own_cpu).values())


def run_dask(client, source, output, expected):
    own = time.process_time()  # this process holds the scheduler and the client
    workers, started = worker_cpu(client), time.perf_counter()
    summary = sheetmill.dask.convert(source, output, client=client)
    wall = time.perf_counter() - started
    own = time.process_time() - own
    cpu = worker_cpu(client) - workers + own
    if len(summary.converted) != expected:
        sys.exit(f"dask converted {summary}, expected {expected}")
    return wall, cpu, own


def run_local(source, output, expected):
    own, started = time.process_time(), time.perf_counter()
    summary = sheetmill.dask.convert(source, output)
    wall, cpu = time.perf_counter() - started, time.process_time() - own
    if len(summary.converted) != expected:
        sys.exit(f"dask converted {summary}, expected {expected}")
    return wall, cpu, cpu


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def describe(name, runs, files):
    walls, cpus = [w for w, _, _ in runs], [c for _, c, _ in runs]
    wall, cpu = statistics.median(walls), statistics.median(cpus)
    central = statistics.median(s for _, _, s in runs)
    print(f"{name:24} wall {wall:6.2f} s [{min(walls):.2f}-{max(walls):.2f}]  "
          f"cpu {cpu:6.2f} s [{min(cpus):.2f}-{max(cpus):.2f}]  "
          f"{files / wall:7.0f} files/s  {cpu / files * 1e3:6.2f} ms cpu/file"
          f" (client and scheduler {central / files * 1e3:.2f})")
    return wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cli", default=str(ROOT / "build" / "bin" / "sheetmill-cli"))
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="sheetmill-bench-") as scratch:
        scratch = pathlib.Path(scratch)
        (scratch / "in").mkdir()
        kinds = small_files(scratch / "in", arguments.files)
        print(f"{arguments.files} files copied from {kinds} real ones; before: {uptime()}")
        runs = {"sheetmill-cli -j 2": [], "sheetmill-cli -j 1": [], "dask, 2 workers": [],
                "dask, 1 worker": [], "dask, local threads": []}
        clusters = {}
        for workers in (1, 2):
            started = time.perf_counter()
            cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                               processes=True, dashboard_address=":0")
            clusters[workers] = (cluster, distributed.Client(cluster))
            print(f"a local cluster of {workers} started in {time.perf_counter() - started:.2f} s")
        try:
            for round_number in range(arguments.rounds):
                for name in runs:
                    output = scratch / f"out-{round_number}-{name.replace(' ', '_')}"
                    if name.startswith("sheetmill-cli"):
                        jobs = int(name[-1])
                        runs[name].append(run_cli(arguments.cli, scratch / "in", output, jobs))
                    elif name == "dask, local threads":
                        runs[name].append(run_local(scratch / "in", output, arguments.files))
                    else:
                        client = clusters[1 if "1 worker" in name else 2][1]
                        runs[name].append(run_dask(client, scratch / "in", output, arguments.files))
                    shutil.rmtree(output)
        finally:
            for cluster, client in clusters.values():
                client.close()
                cluster.close()
        print(f"after: {uptime()}")
        figures = {name: describe(name, found, arguments.files) for name, found in runs.items()}
        cli_wall, cli_cpu = figures["sheetmill-cli -j 2"]
        dask_wall, dask_cpu = figures["dask, 2 workers"]
        print(f"dask / cli on 2: wall x{dask_wall / cli_wall:.2f}, cpu x{dask_cpu / cli_cpu:.2f}; "
              f"dask adds {(dask_cpu - cli_cpu) / arguments.files * 1e3:.2f} ms cpu per file")
        one_wall = figures["dask, 1 worker"][0]
        print(f"dask 2 workers against 1: x{one_wall / dask_wall:.2f} faster")


if __name__ == "__main__":
    main()
