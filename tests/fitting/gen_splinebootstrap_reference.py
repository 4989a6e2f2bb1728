# The replicate draws of the smoothing spline bootstrap written out from
# their description, for a stub uniform source u_k = frac(0.1 + k * 0.6180339887498949),
# k = 1, 2, ...: per point in selection order x first, then y; an x interval
# (dx2 != 0) draws dx1 + U (dx2 - dx1), otherwise x + dx1 * gasdev; y + s *
# gasdev with s the second uncertainty (seventh column). gasdev is the polar
# Box-Muller method that keeps the second deviate of each pair.
# Run: python3 tests/fitting/gen_splinebootstrap_reference.py
import math

k = 0
def U():
    global k
    k += 1
    return math.modf(0.1 + k * 0.6180339887498949)[0]

iset, gset = 0, 0.0
def gasdev():
    global iset, gset
    if iset == 1:
        iset = 0
        return gset
    while True:
        w1 = 2 * U() - 1
        w2 = 2 * U() - 1
        r = w1 * w1 + w2 * w2
        if 0 < r < 1:
            break
    fac = math.sqrt(-2 * math.log(r) / r)
    gset = w1 * fac
    iset = 1
    return w2 * fac

# The test's fixture: seven columns, point 3 with missing interval cells
# (both taken as its x), point 2 with a missing seventh cell (0).
x = [1, 2, 3, 0.5]
y = [1, 2, 1.5, 3]
dx1 = [0.1, 1.5, 3, 0.2]
dx2 = [0, 2.5, 3, 0]
dy2 = [0.2, 0, 0.3, 0.1]
for rep in range(2):
    xs, ys = [], []
    for i in range(4):
        if dx2[i] != 0:
            xs.append(dx1[i] + U() * (dx2[i] - dx1[i]))
        else:
            xs.append(x[i] + dx1[i] * gasdev())
        ys.append(y[i] + dy2[i] * gasdev())
    print("{%s}," % ", ".join(repr(v) for v in xs))
    print("{%s}," % ", ".join(repr(v) for v in ys))
print("draws", k, "iset", iset, "gset", repr(gset))
