#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (fuzz/corpus/fuzz_<target>/): a few well-formed inputs
per target, inside the field limits, cheap to run. Encodes values the way FuzzInput.h decodes them."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Enc:
    def __init__(self):
        self.b = bytearray()

    def byte(self, v):
        self.b.append(v & 0xFF)
        return self

    def value(self, v, lo, hi):
        """v inside [lo, hi], drawn from t as Input::Value maps it (log-spaced for wide positive ranges)."""
        if v == lo:
            return self.byte(0)
        if v == hi:
            return self.byte(8)
        if lo > 0 and hi / lo > 100:
            t = math.log(v / lo) / math.log(hi / lo)
        else:
            t = (v - lo) / (hi - lo)
        self.byte(100)
        self.b += struct.pack('<Q', min(int(t * 2**53), 2**53 - 1) << 11)
        return self

    def any(self, v, lo, hi):
        """v inside [lo, hi] as value() encodes it, anything else as raw bits."""
        return self.value(v, lo, hi) if lo <= v <= hi else self.raw(v)

    def raw(self, v):
        self.byte(240)
        self.b += struct.pack('<d', v)
        return self

    def int(self, v, lo):
        return self.byte(0).byte(v - lo)


def model(e, coatings, mode, layers, ind, order, R, F, my=0.0, sliding=False, ak=1.0, mass=1.0, speed=1.0):
    e.byte(mode)
    for k in range(coatings + 1):
        E, nu, d = layers[k]
        e.value(E, 0.001, 10000).value(nu, 0.01, 0.49999)
        if k > 0:
            e.value(d, 0.001, 1e6)
    e.value(ind[0], 0.001, 1e6).value(ind[1], 0.01, 0.49999)
    e.int(order, 3)
    e.any(R, 1e-6, 1e6).any(F, 1e-6, 1e6).value(my, 0, 1).byte(1 if sliding else 0)
    e.value(70, 1, 89).value(mass, 1e-6, 1e6).value(speed, 1e-3, 1e3).value(ak, 1e-6, 1e6)


def point(e, kind, r, z, f, subtract=False):
    e.byte(kind).value(r, 0, 20).value(z, 0, 20).value(f, 0, 2 * math.pi).byte(1 if subtract else 0)


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', 'fuzz_' + target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(bytes(data))


STEEL, DIAMOND = (210, 0.3, 0), (1141, 0.07)

# Half-space: sphere in contact mode with friction, punch and cone under pressure, point force.
for name, geo, mode, sliding in [('sphere', 0, 1, True), ('punch', 1, 0, False), ('cone', 2, 1, False),
                                 ('point', 3, 0, False), ('impact', 0, 2, False)]:
    e = Enc().byte(geo)
    model(e, 0, mode, [STEEL], DIAMOND, 8, 100, 500, 0.25, sliding, ak=5)
    point(e, 4, 0.5, 0.5, 1.0)
    point(e, 1, 0, 0, 0, True)
    point(e, 0, 0, 0.48, 0)
    write('halfspace', name, e.b)
# A cone with sliding friction, the stresses from the 20th quantity round to the 2nd at each point
# (the two bytes after the points).
e = Enc().byte(2)
model(e, 0, 0, [STEEL], DIAMOND, 8, 100, 500, 0.3, True, ak=5)
point(e, 4, 0.5, 0.5, 1.0)
point(e, 1, 0, 0, 0, True)
point(e, 0, 0, 0.48, 0)
e.byte(19).byte(8)
write('halfspace', 'cone-sliding-eight-quantities', e.b)
# Outside the limits: a negative radius and a NaN force are refused without harm.
for name, geo, R, F in [('negative-radius', 0, -1.0, 500), ('nan-force', 1, 100, float('nan'))]:
    e = Enc().byte(geo)
    model(e, 0, 1, [STEEL], DIAMOND, 8, R, F, ak=5)
    point(e, 4, 0.5, 0.5, 1.0)
    write('halfspace', name, e.b)

# Crack in a film on its substrate.
for name, p, pt in [('tension', 1.0, 0.0), ('shear', 0.0, 0.5)]:
    e = Enc()
    model(e, 1, 0, [(210, 0.3, 0), (400, 0.25, 1)], DIAMOND, 8, 100, 500, ak=10)
    e.value(p, -10, 10).value(pt, -10, 10)
    for kind, r, z in [(4, 0.5, 0.5), (1, 1, 0.1), (0, 0, 2)]:
        point(e, kind, r, z, 0.3)
        e.byte(kind & 1)
    write('crack', name, e.b)

# Layered: one coating under a sphere (contact, sliding) and a punch; two coatings under pressure.
# Every quantity at two points (the two bytes 0, 0), then the byte of which of the expensive parts the
# input takes: the self-check (1 and 4), or else the surface depths (2), or else the values at the
# points; only a few seeds ask for the first two, since the inputs grown from a seed keep its byte.
cases = [('sphere1', 0, 1, 1, [(210, 0.3, 0), (400, 0.25, 1)], 5, True, 0),
         ('sphere1-depths', 0, 1, 1, [(210, 0.3, 0), (400, 0.25, 1)], 5, True, 2),
         ('punch1', 1, None, 0, [(210, 0.3, 0), (100, 0.3, 2)], 4, False, 2),
         ('sphere2', 0, 2, 0, [(210, 0.3, 0), (100, 0.3, 0.5), (400, 0.25, 0.5)], 3, False, 5)]
for name, geo, coat_sel, mode, layers, order, sliding, asks in cases:
    e = Enc().byte(geo)
    if coat_sel is not None:
        e.byte(len(layers) - 2)
    model(e, len(layers) - 1, mode, layers, DIAMOND, order, 100, 500, 0.2, sliding, ak=5)
    point(e, 4, 0.3, 0.4, 0.5)
    point(e, 3, 0, 0, 0)
    e.byte(0).byte(0).byte(asks)
    write('layered', name, e.b)
# One coating under a sphere in contact mode, with six quantities from the sixth on at each point (the
# two bytes after the points; without them every quantity is taken), self-checked.
e = Enc().byte(0).byte(0)
model(e, 1, 1, [(210, 0.3, 0), (70, 0.33, 0.2)], DIAMOND, 6, 100, 500, ak=5)
point(e, 4, 0.3, 0.4, 0.5)
point(e, 5, 1.2, 0.9, 1.0)
e.byte(5).byte(6).byte(7)
write('layered', 'sphere1-six-quantities', e.b)
# A point some 1e12 contact radii from the axis (raw bits: past the points' limits), where the first
# panel of the transform-domain field once took its parts from the radius, past what an int holds.
e = Enc().byte(0).byte(0)
model(e, 1, 1, [(210, 0.3, 0), (400, 0.25, 1)], DIAMOND, 4, 100, 500, ak=5)
e.byte(4).raw(1e12).value(0.4, 0, 20).value(0.5, 0, 2 * math.pi).byte(0)
e.byte(0).byte(7)
write('layered', 'far-radius', e.b)
# A contact search that must fail on a NaN force and leave the model as it was.
e = Enc().byte(0).byte(0)
model(e, 1, 1, [(210, 0.3, 0), (400, 0.25, 1)], DIAMOND, 4, 100, float('nan'), ak=5)
write('layered', 'nan-force', e.b)

# Fit: a line, a quadratic through five points, evaluation only, a refused range.
def fit(name, xs, ys, ia, ie, formel, dofit, ci=()):
    e = Enc().byte(len(xs))
    for x, y in zip(xs, ys):
        e.value(x, -100, 1e4).value(y, -1e6, 1e6)
    for i in (ia, ie):
        e.byte(0).int(i, 0)
    e.byte(formel).byte(1 if dofit else 0).byte(len(ci))
    for c in ci:
        e.value(c, -1e3, 1e3)
    e.int(3, 1)
    for i in range(6):
        for j in range(6):
            e.value(2.0 if i == j else 0.5, -1e3, 1e3)
    write('fit', name, e.b)

fit('line', [0, 1, 2], [1, 3, 5], 0, 2, 1, True)
fit('quadratic', [-1, 0, 1, 2.5, 4], [3.5, 2, 1.5, 2.625, 6], 0, 4, 3, True)
fit('evaluate', [0, 1, 2, 3], [1, 2, 3, 4], 1, 3, 2, False, (1, 2, 3))
def extreme_range(name, sel_ia, sel_ie, dofit):
    e = Enc().byte(3)
    for x, y in [(0, 1), (1, 2), (2, 3)]:
        e.value(x, -100, 1e4).value(y, -1e6, 1e6)
    e.byte(sel_ia).byte(sel_ie).byte(1).byte(1 if dofit else 0).byte(2).value(1, -1e3, 1e3).value(2, -1e3, 1e3)
    write('fit', name, e.b)

# Index ranges far outside the data (selectors 240 and 243: INT_MIN and INT_MAX).
extreme_range('range-min-max', 240, 243, False)
extreme_range('range-max', 241, 243, True)
fit('power', [0.5, 1, 2, 4, 8, 16], [0.3, 1, 2.8, 8, 22.6, 64], 0, 5, 4, True)

# Spline: the cubic through four knots, and eleven equally spaced knots.
for name, ys, step, wanted in [('cubic', [0, 1, 8, 27], 1.0, 100),
                               ('eleven', [math.sin(k) for k in range(11)], 0.5, 10)]:
    e = Enc().byte(len(ys)).value(0.0, -1e6, 1e6)
    for y in ys:
        e.value(y, -1e6, 1e6).value(step, 1e-6, 1e3)
    e.int(wanted, 0)
    write('spline', name, e.b)

# Records: a load case, a material, a short image and a result header.
write('records', 'paramtyp', bytes([0]) + b''.join(struct.pack('<d', v) for v in [100, 70, 500, 0, 0.2, 5] + [0] * 18))
write('records', 'material', bytes([1]) + 'Steel'.encode('utf-16-le').ljust(104, b'\0')
      + b''.join(struct.pack('<d', v) for v in [210, 0.3, 7.8, 1, 2, 50, 300, 12, 0, 0, 0, 0, 0, 0]))
write('records', 'short', bytes([2]) + bytes(17))
write('records', 'header', bytes([8]) + bytes(range(200)) * 2)

# Files crafted to blow the readers up, each under 64 kB so that a run replays thousands a second:
# a column file of one-character lines and a data matrix whose first line is 150 columns wide
# (both about 600 bytes: a fuzzer's mutations of them cost their length every execution), an
# instrument file of 1000 one-byte sequences (refused by the memory their records would take;
# most of its 19 kB is the header as the instrument writes it), and results files of 4096 one-byte
# definitions (refused by the memory they would take) and of 2.5 million announced definitions
# (refused by their count).
write('columns', 'many-short-lines', b'1\n' * 300)
write('datamatrix', 'blowup-wide-first-line', bytes(4) + b'1\t' * 150 + b'1\n' + b'1\t2\n' * 75)
def instrument_header(sequences):
    # Spherical indenter, normal force unit, three fast channels, modulus mode, the sequences' count
    # and two analysis flags; every other byte zero.
    h = bytearray(18112)
    h[8736] = 2
    h[16196] = 1
    h[16232] = 3
    h[16264] = 2
    h[16276:16280] = struct.pack('<i', sequences)
    h[16592] = h[16593] = 1
    return struct.pack('<ii', 5000, len(h)) + bytes(h)
write('testdata', 'blowup-one-byte-sequences', instrument_header(1000) + struct.pack('<i', 1) + bytes([4]) * 1000)
def results(n, s, body):
    return struct.pack('<iBiBii', 5002, 0, 0, 0, n, s) + bytes(body) + struct.pack('<i', 0)
write('res', 'blowup-one-byte-headers', results(4096, 1, 4096))
write('res', 'many-announced-definitions', results(2500000, 54, 60000))
