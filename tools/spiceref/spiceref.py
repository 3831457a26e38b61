#!/usr/bin/env python3
"""Independent circuit reference for the pedal model, made with ngspice.

Writes netlists of the input buffer and the clipping, tone and level stage from their component tables,
runs ngspice transients and AC analyses, and stores short reference outputs for the model tests:

    python3 tools/spiceref/spiceref.py [--out tests/reference/data]   # regenerate the stored references
    python3 tools/spiceref/spiceref.py --check                         # the reference's own accuracy

Only ngspice and the Python standard library are needed. The stored outputs are little-endian float32
at 44100 Hz; index.txt names each case with the settings that made it.
"""
import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile

HOST_RATE = 44100.0
GRID = 4                      # ngspice output grid: GRID x 44100 Hz, band-limited and decimated to 44100 Hz
MAX_STEP_DIVISOR = 64         # transient maximum step: 1 / (64 x 44100) s
OPAMP_GAIN = 1e7
TOLERANCES = ".options reltol=1e-6 vntol=1e-9 temp=27 tnom=27"

# Corners of the three knobs (0..64) the transients are stored for, and the AC sweep.
CORNERS = [(d, t, l) for d in (0, 64) for t in (0, 64) for l in (32, 64)]
AC_SETTINGS = [(d, t, 32) for d in (0, 16, 32, 48, 64) for t in (0, 16, 32, 48, 64)] + \
              [(32, 32, l) for l in (0, 16, 48, 64)]
AC_FREQUENCIES = [50, 100, 200, 500, 1000, 2000, 5000, 10000]

# Operating point the buffer transistor must reproduce (base and collector current at construction).
TARGET_BASE_CURRENT = 2.25151e-6
TARGET_COLLECTOR_CURRENT = 2.93698e-4


# ---- signals: tests/reference/ReferenceSignals.h builds the same ones for the model ----

# Three decaying notes (start s, frequency Hz, amplitude V) with two harmonics and a 2 ms attack.
PHRASE_NOTES = [(0.000, 110.0, 0.20), (0.060, 146.83, 0.15), (0.120, 220.0, 0.12)]

SIGNALS = {           # name: duration in seconds
    "low": 0.040,     # 1 kHz sine, 1 mV: stays linear at every drive
    "clip": 0.060,    # 220 Hz sine, 0.3 V: clips at every drive
    "phrase": 0.200,  # plucked phrase
}


def source_expression(name):
    if name == "low":
        return "V=0.001*sin(2*pi*1000*time)"
    if name == "clip":
        return "V=0.3*sin(2*pi*220*time)"
    terms = []
    for start, freq, amp in PHRASE_NOTES:
        t = f"(time-{start})"
        env = f"(({t}<0.002) ? 0.5*(1-cos(pi*{t}/0.002)) : exp(-({t}-0.002)/0.08))"
        tone = f"(sin(2*pi*{freq}*{t})+0.5*sin(4*pi*{freq}*{t})+0.25*sin(6*pi*{freq}*{t}))"
        terms.append(f"(({t}>0) ? {amp}*{env}*{tone} : 0)")
    return "V=" + "+".join(terms)


# ---- the circuit ----

def pot_values(drive, tone, level):
    step = 1.0 / 64.0
    rdrive = (20.0 ** (drive * step) - 1.0) * (551000.0 - 51000.0) * 0.05263157894736842 + 51000.0
    rtone_a = math.tanh((tone * step - 0.5) * 5.0) * 0.5067827807373891 * 19999.0 + 9999.5 + 1.0
    rlevel_a = level * step * 98999.0 + 1000.0
    return rdrive, rtone_a, 20000.0 - rtone_a, rlevel_a, 100000.0 - rlevel_a


def netlist(knobs, source, analysis, transistor, opamp_gain=OPAMP_GAIN):
    rdrive, rtone_a, rtone_b, rlevel_a, rlevel_b = pot_values(*knobs)
    is_, bf = transistor
    return f"""* pedal reference: drive {knobs[0]}, tone {knobs[1]}, level {knobs[2]}
.func lexp(x) {{ x > 40 ? (x-39)*exp(40) : (x >= -10 ? exp(x) : 0) }}
* input buffer: emitter follower
{source}
Vbias bias 0 4.5
Vcc vcc 0 9
Cinput b3 in 2e-8
Rbase b2 b3 1000
Rbias b2 bias 510000
Q1 vcc b2 e1 QBUF
Remitter e1 0 10000
Coutput e1 buf 1e-6
Rload buf 0 10000
.model QBUF NPN(IS={is_:.9e} BF={bf:.9e})
* clipping stage input: a voltage source driven by the buffer output
Ein n7 0 buf 0 1
R5 n7 0 1000000
E1 n2 0 n7 n4 {opamp_gain:g}
Rdrive n2 n4 {rdrive:.12g}
C2 n2 n4 3e-11
Bdiode n4 n2 I=4e-10*lexp(13.365410318096766*V(n4,n2)) - 4e-10*lexp(-14.355440712029859*V(n4,n2))
C3 n3 n4 4.7e-8
R2 n3 0 4700
R1 n1 n2 1000
C1 n1 0 2.2e-7
R3 n1 0 10000
RtoneA n1 n9 {rtone_a:.12g}
RtoneB n9 n6 {rtone_b:.12g}
C4 n9 n8 2.2e-7
R6 n8 0 220
E2 n5 0 n1 n6 {opamp_gain:g}
R4 n5 n6 1000
C5 n6 n5 1e-12
RlevelB n5 n10 {rlevel_b:.12g}
RlevelA n10 0 {rlevel_a:.12g}
{TOLERANCES}
.control
{analysis}
.endc
.end
"""


def run_ngspice(text, workdir):
    path = os.path.join(workdir, "ref.cir")
    with open(path, "w") as f:
        f.write(text)
    done = subprocess.run(["ngspice", "-b", path], cwd=workdir, capture_output=True, text=True)
    # Batch mode ends with 1 when a netlist has no print lines, as these have not.
    if done.returncode not in (0, 1) or any(w in done.stdout + done.stderr for w in ("rror", "aborted", "too small")):
        sys.exit("ngspice failed:\n" + done.stdout[-2000:] + done.stderr[-2000:])
    return done.stdout


def read_columns(path):
    rows = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if parts:
                rows.append([float(p) for p in parts])
    return rows


def fit_transistor(workdir):
    """IS and BF of a plain NPN model (Gummel-Poon defaults otherwise) whose operating point in the buffer
    gives the target currents. The follower's current is set by its resistors, so the base-emitter
    voltage those currents imply is matched through IS, and the current ratio through BF."""
    thermal_voltage = 1.38064852e-23 * 300.15 / 1.6021766208e-19  # ngspice's constants at 27 degrees C
    base_voltage = 4.5 - 510000.0 * TARGET_BASE_CURRENT
    emitter_voltage = 10000.0 * (TARGET_BASE_CURRENT + TARGET_COLLECTOR_CURRENT)
    target_vbe = base_voltage - emitter_voltage
    is_ = TARGET_COLLECTOR_CURRENT / math.exp(target_vbe / thermal_voltage)
    bf = TARGET_COLLECTOR_CURRENT / TARGET_BASE_CURRENT
    op = "op\nwrdata op.txt i(vbias) i(vcc) v(b2) v(e1)"
    for _ in range(20):
        run_ngspice(netlist((0, 0, 32), "Vin in 0 0", op, (is_, bf)), workdir)
        row = read_columns(os.path.join(workdir, "op.txt"))[0]
        ib, ic = -row[1], -row[3]  # both sources deliver current: it flows out of their plus terminals
        vbe = row[5] - row[7]
        if abs(ic / TARGET_COLLECTOR_CURRENT - 1) < 1e-6 and abs(ib / TARGET_BASE_CURRENT - 1) < 1e-6:
            break
        is_ *= math.exp((vbe - target_vbe) / thermal_voltage)
        bf *= (TARGET_COLLECTOR_CURRENT / TARGET_BASE_CURRENT) / (ic / ib)
    return (is_, bf), (ib, ic)


# ---- transients ----

def lowpass_taps():
    """Zero-phase windowed-sinc low pass at 20 kHz on the GRID x 44100 Hz grid (Blackman window)."""
    half = 16 * GRID
    fc = 20000.0 / (GRID * HOST_RATE)
    taps = []
    for k in range(-half, half + 1):
        x = 2 * fc * (math.pi * k if k else 1.0)
        sinc = 2 * fc * (math.sin(x) / x if k else 1.0)
        w = 0.42 + 0.5 * math.cos(math.pi * k / half) + 0.08 * math.cos(2 * math.pi * k / half)
        taps.append(sinc * w)
    s = sum(taps)
    return [t / s for t in taps]


def transient(knobs, signal, transistor, workdir, max_step_divisor=MAX_STEP_DIVISOR, opamp_gain=OPAMP_GAIN):
    """Output volts at 44100 Hz over the signal's duration."""
    duration = SIGNALS[signal]
    n = int(round(duration * HOST_RATE))
    grid_step = 1.0 / (GRID * HOST_RATE)
    taps = lowpass_taps()
    half = len(taps) // 2
    stop = (n * GRID + half + 2) * grid_step
    analysis = (f"tran {grid_step:.12e} {stop:.12e} 0 {1.0 / (max_step_divisor * HOST_RATE):.12e}\n"
                f"linearize v(n10)\nwrdata out.txt v(n10)")
    run_ngspice(netlist(knobs, "Bin in 0 " + source_expression(signal), analysis, transistor, opamp_gain), workdir)
    fine = [r[1] for r in read_columns(os.path.join(workdir, "out.txt"))]
    out = []
    for i in range(n):
        c = i * GRID
        acc = 0.0
        for k, t in enumerate(taps):
            j = c + k - half
            if 0 <= j < len(fine):  # before t = 0 the circuit rests at 0 V
                acc += t * fine[j]
        out.append(acc)
    return out


def ac_gains(knobs, transistor, workdir, opamp_gain=OPAMP_GAIN):
    """Small-signal gain in dB at AC_FREQUENCIES, from buffer input to level wiper."""
    lines = "\n".join(f"ac lin 1 {f} {f}\nlet g{f} = db(v(n10))\nwrdata ac{f}.txt g{f}" for f in AC_FREQUENCIES)
    run_ngspice(netlist(knobs, "Vin in 0 0 AC 1", lines, transistor, opamp_gain), workdir)
    return [read_columns(os.path.join(workdir, f"ac{f}.txt"))[0][1] for f in AC_FREQUENCIES]


def error_to_signal(a, b):
    num = sum((x - y) ** 2 for x, y in zip(a, b))
    den = sum(y * y for y in b)
    return num / den


def check(workdir, transistor):
    """The reference's own accuracy: each stored setting against a run with the maximum step halved and
    runs with the op-amps' gain ten times higher and lower (a hundred times higher does not converge)."""
    print("own accuracy: error-to-signal ratio of a changed run against the stored settings")
    for knobs in [(64, 64, 64), (0, 0, 32)]:
        for signal in SIGNALS:
            base = transient(knobs, signal, transistor, workdir)
            changes = [("halved step", transient(knobs, signal, transistor, workdir,
                                                 max_step_divisor=2 * MAX_STEP_DIVISOR))]
            for factor in (10.0, 0.1):
                changes.append((f"op-amp gain x{factor:g}",
                                transient(knobs, signal, transistor, workdir, opamp_gain=OPAMP_GAIN * factor)))
            print(f"  {knobs} {signal}: " + ", ".join(
                f"{name} {10 * math.log10(error_to_signal(run, base) + 1e-300):.1f} dB" for name, run in changes),
                flush=True)
    for factor in (10.0, 0.1):
        worst = 0.0
        for knobs in AC_SETTINGS:
            a = ac_gains(knobs, transistor, workdir)
            b = ac_gains(knobs, transistor, workdir, opamp_gain=OPAMP_GAIN * factor)
            worst = max(worst, max(abs(x - y) for x, y in zip(a, b)))
        print(f"  AC gain over the sweep, op-amp gain x{factor:g}: largest change {worst:.2e} dB")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(root, "tests", "reference", "data"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        transistor, currents = fit_transistor(workdir)
        print(f"transistor IS={transistor[0]:.9e} BF={transistor[1]:.9e}: Ib={currents[0]:.6e} Ic={currents[1]:.6e}")
        if args.check:
            check(workdir, transistor)
            return
        os.makedirs(args.out, exist_ok=True)
        with open(os.path.join(args.out, "index.txt"), "w") as index:
            index.write(f"# made by tools/spiceref/spiceref.py with {subprocess.run(['ngspice', '-v'], capture_output=True, text=True).stdout.splitlines()[1].strip('* ')}\n"
                        f"# transistor IS={transistor[0]:.9e} BF={transistor[1]:.9e}; op-amp gain {OPAMP_GAIN:g}\n"
                        f"# {TOLERANCES}; maximum step 1/({MAX_STEP_DIVISOR}*44100) s; output grid {GRID}*44100 Hz,\n"
                        f"# low-passed at 20 kHz (zero phase) and taken at 44100 Hz; float32 little-endian volts\n"
                        "# transient: drive tone level signal samples file\n")
            for knobs in CORNERS:
                for signal in SIGNALS:
                    out = transient(knobs, signal, transistor, workdir)
                    name = f"d{knobs[0]}_t{knobs[1]}_l{knobs[2]}_{signal}.f32"
                    with open(os.path.join(args.out, name), "wb") as f:
                        f.write(struct.pack(f"<{len(out)}f", *out))
                    index.write(f"tran {knobs[0]} {knobs[1]} {knobs[2]} {signal} {len(out)} {name}\n")
                    print("wrote", name, flush=True)
            index.write("# ac: drive tone level, then gain in dB at " + " ".join(map(str, AC_FREQUENCIES)) + " Hz\n")
            index.write("freq " + " ".join(map(str, AC_FREQUENCIES)) + "\n")
            for knobs in AC_SETTINGS:
                gains = ac_gains(knobs, transistor, workdir)
                index.write(f"ac {knobs[0]} {knobs[1]} {knobs[2]} " + " ".join(f"{g:.6f}" for g in gains) + "\n")


if __name__ == "__main__":
    main()
