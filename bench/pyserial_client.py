#!/usr/bin/python3
"""Reader transactions through pyserial, the yardstick the transaction benchmark compares with.

Opens the port, then in every round sends each command line (a CR added) and reads its answer
up to the CR with read_until. Prints one line:

    pyserial rounds=N failures=K median_ms=X p99_ms=Y max_ms=Z rt_per_s=R

where a round is the whole list of commands and rt_per_s counts rounds per second, then, with
--samples, a second line with every round's time in ms and the time the rounds took in all:

    pyserial-samples elapsed_s=T ms 0.071 0.069 ...
"""

import argparse
import math
import sys
import time

import serial


def percentile(sorted_values, q):
    """Nearest rank, as the benchmark computes its own figures."""
    if not sorted_values:
        return 0.0
    rank = min(max(math.ceil(q * len(sorted_values)), 1), len(sorted_values))
    return sorted_values[rank - 1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("port")
    parser.add_argument("commands", nargs="+", help="command lines, without their CR")
    parser.add_argument("--rounds", type=int, default=2000)
    parser.add_argument("--warmup", type=int, default=20)
    parser.add_argument("--writes", choices=("byte", "line"), default="byte",
                        help="one write call per byte, as the program sends, or one per line")
    parser.add_argument("--timeout", type=float, default=2.0, help="seconds per answer")
    parser.add_argument("--samples", action="store_true", help="print every round's time too")
    args = parser.parse_args()

    lines = [(command + "\r").encode("latin-1") for command in args.commands]
    if args.writes == "byte":
        writes = [[line[i:i + 1] for i in range(len(line))] for line in lines]
    else:
        writes = [[line] for line in lines]

    with serial.Serial(args.port, 19200, timeout=args.timeout) as port:
        port.reset_input_buffer()

        def round_trip():
            ok = True
            for pieces in writes:
                for piece in pieces:
                    port.write(piece)
                ok = port.read_until(b"\r").endswith(b"\r") and ok
            return ok

        for _ in range(args.warmup):
            round_trip()
        times_ms = []
        failures = 0
        started = time.perf_counter_ns()
        for _ in range(args.rounds):
            begin = time.perf_counter_ns()
            if round_trip():
                times_ms.append((time.perf_counter_ns() - begin) / 1e6)
            else:
                failures += 1
        elapsed = (time.perf_counter_ns() - started) / 1e9

    if args.samples:
        samples = " ".join("%.6f" % t for t in times_ms)
    times_ms.sort()
    print("pyserial rounds=%d failures=%d median_ms=%.6f p99_ms=%.6f max_ms=%.6f rt_per_s=%.3f" % (
        len(times_ms), failures, percentile(times_ms, 0.5), percentile(times_ms, 0.99),
        times_ms[-1] if times_ms else 0.0, len(times_ms) / elapsed if elapsed > 0 else 0.0))
    if args.samples:
        print("pyserial-samples elapsed_s=%.6f ms %s" % (elapsed, samples))
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
