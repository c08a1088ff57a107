#!/usr/bin/env python3
"""One timed run of a command, started with no shell in between, so that the wall time is the
program's own and not that of the tools around it: by the benchmark's launcher run_timed (built with
the benchmarks, its path in the environment as RUN_TIMED), which times the run itself and takes the
peak memory from the system; without it, under GNU time for the memory (a child of this Python
process would be counted with the interpreter's memory), whose own start is then in the wall time.

    run_once.py DIR TIMEOUT_S LIMIT_KB COMMAND...

Runs COMMAND in DIR with standard input from DIR/answers.txt, standard output to
DIR/transcript.txt and standard error to DIR/errors.txt. Leading NAME=VALUE words of COMMAND set
environment variables; HPPLOT is always taken out of the environment. LIMIT_KB, when not 0, is the
address-space limit. Prints one line: the wall time in microseconds, the peak resident set in KiB
and the exit status (124 when stopped at the time-out, 128 + N when killed by signal N).
"""
import os
import resource
import signal
import subprocess
import sys
import threading
import time


def main():
    folder, timeout_s, limit_kb = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    words = sys.argv[4:]
    env = dict(os.environ)
    env.pop("HPPLOT", None)
    while words and "=" in words[0] and not words[0].startswith("/"):
        name, value = words.pop(0).split("=", 1)
        env[name] = value

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_kb * 1024, limit_kb * 1024))

    with open(os.path.join(folder, "answers.txt"), "rb") as stdin, \
            open(os.path.join(folder, "transcript.txt"), "wb") as stdout, \
            open(os.path.join(folder, "errors.txt"), "wb") as stderr:
        measured = os.path.join(folder, "peak.txt")
        launcher = env.pop("RUN_TIMED", "")
        if launcher:
            subprocess.run([launcher, measured, str(timeout_s), str(limit_kb)] + words, cwd=folder,
                           env=env, stdin=stdin, stdout=stdout, stderr=stderr, check=False)
            try:
                with open(measured) as f:
                    print(f.read().strip())
            except OSError:
                print(0, 0, 1)
            return
        start = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", measured] + words,
                                 cwd=folder, env=env, stdin=stdin, stdout=stdout, stderr=stderr,
                                 start_new_session=True, preexec_fn=limit if limit_kb else None)
        killed = []

        def stop():
            killed.append(True)
            os.killpg(child.pid, signal.SIGKILL)  # GNU time and the program under it

        timer = threading.Timer(timeout_s, stop)
        timer.start()
        _, status = os.waitpid(child.pid, 0)
        wall = time.perf_counter() - start
        timer.cancel()
    child.returncode = 0  # reaped here; keeps Popen from waiting again
    if killed:
        rc = 124
    elif os.WIFSIGNALED(status):
        rc = 128 + os.WTERMSIG(status)
    else:
        rc = os.WEXITSTATUS(status)
    try:
        with open(measured) as f:
            peak = int(f.read().split()[-1])
    except (OSError, ValueError, IndexError):
        peak = 0
    print(int(wall * 1e6), peak, rc)


if __name__ == "__main__":
    main()
