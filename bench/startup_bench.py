#!/usr/bin/env python3
"""Start-up of the real program, timed.

Starts build/app/lindorel again and again on a virtual X display (Xvfb, so the
Project Window really shows as a modal window, as on a desktop) and reports:

  project  start with nothing to open, until the Project Window is shown and
           the event loop is idle;
  sample   start with the sample project on the command line, until the main
           window with the project's first window (the Focus Window) is shown
           and idle.

Each run is a fresh process on a fresh copy of one prepared user folder (first
run done, the sample project installed), so no run sees another's state. The
program reports the moment itself (LINDOREL_STARTUP_PROBE, app/startupprobe.h);
the wall time is measured here, from the start of the process to that report,
and so includes loading the shared libraries. Best and median of N, the
machine's load before each run, the program's own CPU time (user + system) and
its memory (resident when idle, and the peak).

Usage: bench/startup_bench.py [--program build/app/lindorel] [--runs 10]
                              [--ld-stats] [--keep] [--timeline]
                              [--open FILE] [--only CASE,...]
  --ld-stats  also run once with LD_DEBUG=statistics and print the dynamic
              loader's own figures
  --timeline  the program marks the steps of its start (app/startupprobe.h,
              LINDOREL_STARTUP_TIMELINE): the best run's steps are printed with
              their time from the process's start, their share, CPU and memory
  --open FILE also an "open" case: FILE (a GEDCOM file or a .qk_proj project,
              e.g. one made by open_bench from /tmp/big.ged) on the command
              line, until the main window shows its data and the event loop is
              idle
  --only      the cases to run (project, project-nosplash, sample, open)
  --timeout S a run that has not reported after S seconds is killed and the
              benchmark stops with what it printed (default 60)

The program's questions (a standalone GEDCOM file's notice, the offer of the
load report) are answered at once as a user who wants the file (No to
Yes/No, OK to notices: LINDOREL_STARTUP_ANSWER) and listed with the case; the
cases that open nothing ask nothing and run without the answers, under which
the program shows no modal window (the Project Window would not show).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import queue


def load_average():
    with open('/proc/loadavg') as f:
        return float(f.read().split()[0])


def probe_fields(line):
    fields = {}
    line, _sep, title = line.partition(' title=')
    fields['title'] = title
    for part in line.split(' ')[1:]:
        if '=' in part:
            key, value = part.split('=', 1)
            fields[key] = value
    return fields


def run_once(program, home, args, env_extra, timeout=60, answer=True):
    """One start; the program is killed when it has not reported within the
    timeout (a question it waits on, a hang), whether or not it writes.
    With answer, the questions of the start (a standalone file's notice, the
    load report) are answered at once and listed; a start that opens nothing
    asks none, and with the answers on it would show no modal window (the
    Project Window among them), as in the tests."""
    env = dict(os.environ)
    env.update({
        'LINDOREL_HOME': home,
        'XDG_CONFIG_HOME': os.path.join(home, 'config'),
        'XDG_DATA_HOME': os.path.join(home, 'data'),
        'LINDOREL_STARTUP_PROBE': 'exit',
    })
    if answer:
        env['LINDOREL_STARTUP_ANSWER'] = '1'
    else:
        env.pop('LINDOREL_STARTUP_ANSWER', None)
    env.update(env_extra)
    start = time.monotonic()
    proc = subprocess.Popen([program] + args, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()

    def read():
        for line in proc.stderr:
            lines.put((time.monotonic(), line))
        lines.put((time.monotonic(), None))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    report = None
    other = []
    marks = []
    questions = []
    deadline = start + timeout
    while report is None:
        try:
            seen, line = lines.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            break
        if line is None:
            break
        if line.startswith('lindorel-mark '):
            marks.append((seen, line.strip()))
        elif line.startswith('lindorel-question '):
            questions.append(line.strip()[len('lindorel-question '):])
        elif line.startswith('lindorel-startup '):
            report = line.strip()
            wall = seen - start
        else:
            other.append(line)
    if report is None:
        timed_out = proc.poll() is None
        proc.kill()
        proc.wait()
        why = f'no start-up report within {timeout} s' if timed_out else 'the program ended without a start-up report'
        raise RuntimeError(why + ':\n' + ''.join(other[-20:]) + ''.join(f'question: {q}\n' for q in questions))
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    fields = probe_fields(report)
    fields['wall'] = wall
    fields['marks'] = [parse_mark(line, start) for _seen, line in marks]
    fields['questions'] = questions
    return fields


def parse_mark(line, start):
    # lindorel-mark t=<monotonic s> cpu=<s> rss-kb=N hwm-kb=N what...
    parts = line.split(' ', 5)
    values = dict(p.split('=', 1) for p in parts[1:5])
    return {'t': float(values['t']) - start, 'cpu': float(values['cpu']),
            'rss': int(values['rss-kb']) / 1024, 'hwm': int(values['hwm-kb']) / 1024,
            'what': parts[5] if len(parts) > 5 else ''}


def print_timeline(name, run):
    marks = run.get('marks') or []
    if not marks:
        return
    print(f'{"":8s} timeline of the best run (s from the process start; step, cpu so far, rss / peak MB):')
    before = 0.0
    for m in marks:
        print(f'{"":10s}{m["t"]:7.3f}  +{(m["t"] - before) * 1000:5.0f} ms  cpu {m["cpu"]:.3f}  '
              f'{m["rss"]:6.1f} / {m["hwm"]:6.1f}  {m["what"]}')
        before = m['t']
    print(f'{"":10s}{run["wall"]:7.3f}  +{(run["wall"] - before) * 1000:5.0f} ms  the report read by this script')


def start_display():
    """A private X display; returns (process, display name)."""
    if not shutil.which('Xvfb'):
        return None, None
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(['Xvfb', '-displayfd', str(write_fd), '-screen', '0', '1280x1024x24',
                             '-nolisten', 'tcp'], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b''
    while not number.endswith(b'\n'):
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    return proc, ':' + number.decode().strip()


def find_sample_project(home):
    for root, _dirs, files in os.walk(home):
        for name in files:
            if name.endswith('.qk_proj') and 'Sample' in name:
                return os.path.join(root, name)
    return None


def summarise(name, runs):
    walls = [r['wall'] for r in runs]
    best = min(runs, key=lambda r: r['wall'])
    cpu = [float(r['cpu-user']) + float(r['cpu-sys']) for r in runs]
    print(f'{name:8s} wall best {min(walls):.3f} s  median {statistics.median(walls):.3f} s  '
          f'(of {len(runs)}; load {min(r["load"] for r in runs):.1f}-{max(r["load"] for r in runs):.1f})')
    print(f'{"":8s} cpu user+sys best {min(cpu):.3f} s  median {statistics.median(cpu):.3f} s  '
          f'(best run: user {best["cpu-user"]} s, sys {best["cpu-sys"]} s)')
    print(f'{"":8s} rss {int(best["rss-kb"]) / 1024:.1f} MB, peak {int(best["hwm-kb"]) / 1024:.1f} MB; '
          f'window "{best.get("title", "")}"')
    for q in best.get('questions') or []:
        print(f'{"":8s} answered: {q[:100]}')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--program', default=os.path.join(here, '..', 'build', 'app', 'lindorel'))
    parser.add_argument('--runs', type=int, default=10)
    parser.add_argument('--ld-stats', action='store_true')
    parser.add_argument('--keep', action='store_true', help='keep the prepared user folder')
    parser.add_argument('--timeline', action='store_true')
    parser.add_argument('--open', default=None)
    parser.add_argument('--only', default=None)
    parser.add_argument('--timeout', type=float, default=60)
    opts = parser.parse_args()
    program = os.path.abspath(opts.program)
    if not os.access(program, os.X_OK):
        sys.exit(f'no program at {program}')

    work = tempfile.mkdtemp(prefix='lindorel-startup-')
    display_proc = None
    try:
        # The prepared user folder: one start without a screen does the first
        # run (the first-run choices take their defaults, the sample project is
        # installed) and ends as soon as it is up.
        pristine = os.path.join(work, 'pristine')
        os.makedirs(pristine)
        run_once(program, pristine, [], {'QT_QPA_PLATFORM': 'offscreen'}, opts.timeout)
        sample = find_sample_project(pristine)
        if not sample:
            sys.exit('the first run installed no sample project')

        display_proc, display = start_display()
        if display:
            screen = {'QT_QPA_PLATFORM': 'xcb', 'DISPLAY': display}
        else:
            print('Xvfb not found: the Project Window is not shown offscreen, only "sample" is measured')
            screen = {'QT_QPA_PLATFORM': 'offscreen'}

        cases = [('sample', [sample])]
        if display:
            # With the splash the Project Window waits for the splash's first
            # second; "-nosplash" gives the program's own start.
            cases[0:0] = [('project', []), ('project-nosplash', ['-nosplash'])]
        if opts.open:
            cases.append(('open', ['-nosplash', os.path.abspath(opts.open)]))
        if opts.only:
            wanted = opts.only.split(',')
            cases = [c for c in cases if c[0] in wanted]
        if opts.timeline:
            screen['LINDOREL_STARTUP_TIMELINE'] = '1'
        print(f'program {program}; {os.cpu_count()} cores; platform {screen["QT_QPA_PLATFORM"]}')
        for name, args in cases:
            runs = []
            for i in range(opts.runs):
                home = os.path.join(work, f'{name}-{i}')
                shutil.copytree(pristine, home, symlinks=True)
                # The sample project's path names the prepared folder: run in it.
                run_args = [a.replace(pristine, home) for a in args]
                load = load_average()
                fields = run_once(program, home, run_args, screen, opts.timeout,
                                  answer=not name.startswith('project'))
                fields['load'] = load
                expected = 'project' if name.startswith('project') else 'main'
                if fields.get('window') != expected:
                    raise RuntimeError(f'{name}: the first window was {fields.get("window")}')
                if name == 'open' and not fields['title'].strip():
                    raise RuntimeError('open: the main window has no title')
                if name == 'sample' and 'Sample' not in fields['title']:
                    raise RuntimeError(f'sample: the project did not open (main window "{fields["title"]}")')
                runs.append(fields)
                shutil.rmtree(home, ignore_errors=True)
            summarise(name, runs)
            if opts.timeline:
                print_timeline(name, min(runs, key=lambda r: r['wall']))

        if opts.ld_stats:
            home = os.path.join(work, 'ldstats')
            shutil.copytree(pristine, home, symlinks=True)
            env = dict(screen)
            env['LD_DEBUG'] = 'statistics'
            proc = subprocess.run([program], env=dict(os.environ, LINDOREL_HOME=home,
                                                      XDG_CONFIG_HOME=os.path.join(home, 'config'),
                                                      XDG_DATA_HOME=os.path.join(home, 'data'),
                                                      LINDOREL_STARTUP_PROBE='exit', **env),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=60)
            print('dynamic loader (LD_DEBUG=statistics):')
            for line in proc.stderr.splitlines():
                if 'runtime linker statistics' in line or ':' in line and (
                        'time' in line or 'relocations' in line or 'objects' in line):
                    print('   ', line.split(':', 1)[1].strip() if line.strip()[0].isdigit() else line.strip())
    finally:
        if display_proc:
            display_proc.terminate()
            display_proc.wait()
        if opts.keep:
            print(f'kept {work}')
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
