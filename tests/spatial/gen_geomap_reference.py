# Reference values for geomap_test.cpp, written to geomap_reference.inc.
# Run: /usr/bin/python3 gen_geomap_reference.py (Debian's python3-pyproj 3.4
# and python3-numpy).
#
# Three independent sources:
# - pyproj (PROJ's exact-to-nanometres transverse Mercator):
#   Proj("+proj=utm +zone=Z [+south] +ellps=intl|clrk66|WGS84|GRS80") for the
#   UTM routines, each with the zone its routine chooses, ellipsoid only (an
#   EPSG datum code would add a datum shift of some 100 m); and
#   Proj("+proj=tmerc +lon_0=15.80827777777778 +k=1 +x_0=1500000 +ellps=bessel")
#   for RT90 (the RT90 routine's truncated power series differs from it by
#   up to decimetres in Sweden's far corners).
# - The series themselves, written out below in numpy from the textbook
#   formulas (Krüger's n-series to n^4 for UTM, the Gauss-Krüger power
#   series for RT90), to check our routines to a micrometre.
# - The series constants in exact rational arithmetic (fractions) from each
#   ellipsoid's a and 1/f.
from fractions import Fraction as F

import numpy as np
from pyproj import Proj

ELLIPSOIDS = {  # routine: (PROJ ellipsoid, a, 1/f as an exact decimal)
    "ED50": ("intl", "6378388", "297"),
    "NAD27": ("clrk66", "6378206.4", "294.9786982"),
    "WGS84": ("WGS84", "6378137", "298.257223563"),
    "NAD83": ("GRS80", "6378137", "298.257222101"),
}


def series(n):
    """k0*A-hat factor and the four series of a third flattening n (works
    for floats and Fractions)."""
    n2, n3, n4 = n * n, n ** 3, n ** 4
    fwdlat = [-2 * n + 2 * n2 / 3 + 4 * n3 / 3 - 82 * n4 / 45, 5 * n2 / 3 - 16 * n3 / 15 - 13 * n4 / 9,
              -26 * n3 / 15 + 34 * n4 / 21, 1237 * n4 / 630]
    alpha = [n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180, 13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440,
             61 * n3 / 240 - 103 * n4 / 140, 49561 * n4 / 161280]
    invlat = [2 * n - 2 * n2 / 3 - 2 * n3 + 116 * n4 / 45, 7 * n2 / 3 - 8 * n3 / 5 - 227 * n4 / 45,
              56 * n3 / 15 - 136 * n4 / 35, 4279 * n4 / 630]
    beta = [n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360, n2 / 48 + n3 / 15 - 437 * n4 / 1440,
            17 * n3 / 480 - 37 * n4 / 840, 4397 * n4 / 161280]
    return fwdlat, alpha, invlat, beta


def constants_exact(a, invf):
    a, f = F(a), 1 / F(invf)
    n = f / (2 - f)
    k0A = F("0.9996") * a / (1 + n) * (1 + n * n / 4 + n ** 4 / 64)
    fwdlat, _, _, _ = series(n)
    return float(k0A), float(1 / k0A), float(fwdlat[0])


def zone_of(routine, lat, lon):
    norway = routine != "NAD27"
    svalbard = routine in ("ED50", "WGS84")
    if norway and 56 < lat < 64 and 3 < lon < 12:
        return 32
    if svalbard and 72 < lat < 84:
        for lo, hi, z in ((0, 9, 31), (9, 21, 33), (21, 33, 35), (33, 42, 37)):
            if lo < lon < hi:
                return z
    return int((lon + 186) / 6)


# --- The series in numpy ---------------------------------------------------

def sin_series(c, x):
    return sum(ck * np.sin(2 * (k + 1) * x) for k, ck in enumerate(c))


def utm_forward(routine, lat, lon, zone):
    _, a, invf = ELLIPSOIDS[routine]
    a, f = float(a), 1 / float(invf)
    n = f / (2 - f)
    k0A = 0.9996 * a / (1 + n) * (1 + n * n / 4 + n ** 4 / 64)
    fwdlat, alpha, _, _ = series(n)
    phi = np.radians(lat)
    chi = phi + sin_series(fwdlat, phi)
    dl = np.radians(lon - (6 * zone - 183))
    xi = np.arctan2(np.tan(chi), np.cos(dl))
    eta = np.arctanh(np.cos(chi) * np.sin(dl))
    z = xi + 1j * eta
    w = z + sum(ak * np.sin(2 * (k + 1) * z) for k, ak in enumerate(alpha))
    return w.imag * k0A + 500000, w.real * k0A + (1e7 if lat < 0 else 0)


def utm_inverse(routine, e, nn, zone, south):
    _, a, invf = ELLIPSOIDS[routine]
    a, f = float(a), 1 / float(invf)
    n = f / (2 - f)
    k0A = 0.9996 * a / (1 + n) * (1 + n * n / 4 + n ** 4 / 64)
    _, _, invlat, beta = series(n)
    w = ((nn - (1e7 if south else 0)) + 1j * (e - 500000)) / k0A
    z = w - sum(bk * np.sin(2 * (k + 1) * w) for k, bk in enumerate(beta))
    xi, eta = z.real, z.imag
    lon = np.degrees(np.arctan2(np.sinh(eta), np.cos(xi))) + 6 * zone - 183
    chi = np.arcsin(np.sin(xi) / np.cosh(eta))
    return np.degrees(chi + sin_series(invlat, chi)), lon


# RT90 on Bessel 1841, the power series truncated as the routine has it.
RT_L0 = 15.808277777777779
RT_C, RT_EP2, RT_K = 6398786.84789116, 0.00671921874158154, 111120.619607403
RT_B = (15988.6165685108, 33.4598159509944, 0.0871254230857056, 0.000237760430025504)
RT_F = (0.00251126583988562, 7.3575728939209e-06, 2.95217897705328e-08)


def rt90_forward(lat, lon):
    phi = np.radians(lat)
    s, c = np.sin(2 * phi), np.cos(2 * phi)
    arc = RT_K * np.degrees(phi) - s * (RT_B[0] - c * (RT_B[1] - c * (RT_B[2] - RT_B[3] * c)))
    eta2 = RT_EP2 * np.cos(phi) ** 2
    N = RT_C / np.sqrt(1 + eta2)
    t = np.tan(phi)
    l = np.cos(phi) * np.radians(lon - RT_L0)
    x = arc + N * t * l ** 2 / 2 + N * t * l ** 4 * (5 - t ** 2 + 9 * eta2) / 24
    y = N * l + N * l ** 3 * (1 - t ** 2 + eta2) / 6 + N * l ** 5 * (5 - 18 * t ** 2 + t ** 4) / 120
    return y + 1500000, x


def rt90_inverse(e, nn):
    y = e - 1500000
    phi0 = np.radians(nn / RT_K)
    c = np.cos(2 * phi0)
    phi1 = phi0 + np.sin(2 * phi0) * (RT_F[0] + RT_F[1] * c + RT_F[2] * c * c)
    eta2 = RT_EP2 * np.cos(phi1) ** 2
    N = RT_C / np.sqrt(1 + eta2)
    q = y / N
    t = np.tan(phi1)
    lat = phi1 - t * q ** 2 * (1 + eta2) / 2 + t * q ** 4 * (5 + 3 * t ** 2 + 6 * eta2 - 6 * eta2 * t ** 2) / 24
    lon = q - q ** 3 * (1 + 2 * t ** 2 + eta2) / 6 + q ** 5 * (5 + 28 * t ** 2 + 24 * t ** 4) / 120
    return np.degrees(lat), RT_L0 + np.degrees(lon) / np.cos(phi1)


# --- The cases --------------------------------------------------------------

UTM_POINTS = [  # lat, lon: Norway, Svalbard, zone edges, both hemispheres
    (60, 5), (78, 8), (59.3293, 18.0686), (-33.9249, 18.4241), (40.7128, -74.006),
    (-45.8788, 170.5028), (0.5, -0.2), (64.1466, -21.9426), (-0.1, 36.8), (75, 20),
    (48.8566, 2.3522), (-89, 45), (83.5, 40.5), (1e-7, 9.0), (45, 3),
]
UTM_GRID = [  # easting, northing, zone, south
    (500000, 6650000, 32, False), (350000, 8600000, 33, False), (650000, 4400000, 18, False),
    (250000, 6200000, 34, True), (780000, 100000, 31, False), (420000, 9990000, 60, True),
    (500000, 0, 1, False), (166000, 1200000, 45, False),
]
RT90_NEAR = [(59.3293, 18.0686), (57.7089, 13.0), (63.8258, 17.5), (67.8558, 15.0), (55.6, 13.1)]
RT90_FAR = [(69.9, 24.9), (55, 25), (55, 10), (70, 10), (68.4, 22.5)]
RT90_GRID_NEAR = [(1628000, 6581000), (1500000, 7000000), (1400000, 6200000), (1560000, 7500000)]
RT90_GRID_FAR = [(1847000, 7782000), (2087000, 6135000), (1128000, 6112000), (1300000, 7700000)]

r = lambda v: "%.17g" % v
with open("geomap_reference.inc", "w") as out:
    out.write("// Generated by gen_geomap_reference.py; do not edit.\n")
    out.write("// The series constants in exact rational arithmetic: k0*A-hat, its reciprocal,\n"
              "// the first coefficient of the forward latitude series.\n")
    out.write("const Texactconstants kExactConstants[] = {\n")
    for routine, (_, a, invf) in ELLIPSOIDS.items():
        out.write("    {\"%s\", %s},\n" % (routine, ", ".join(r(v) for v in constants_exact(a, invf))))
    out.write("};\n")

    out.write("// Forward UTM: lat, lon, easting, northing, zone. pyproj\n"
              "// Proj('+proj=utm +zone=Z [+south] +ellps=E') and the numpy series.\n")
    for name in ("Pyproj", "Series"):
        out.write("const Tutmcase kUtmForward%s[] = {\n" % name)
        for routine, (ellps, _, _) in ELLIPSOIDS.items():
            for lat, lon in UTM_POINTS:
                z = zone_of(routine, lat, lon)
                if name == "Pyproj":
                    p = Proj("+proj=utm +zone=%d %s +ellps=%s" % (z, "+south" if lat < 0 else "", ellps))
                    e, nn = p(lon, lat)
                else:
                    e, nn = utm_forward(routine, lat, lon, z)
                out.write("    {\"%s\", %s, %s, %s, %s, %d, false},\n" % (routine, r(lat), r(lon), r(e), r(nn), z))
        out.write("};\n")

    out.write("// Inverse UTM: lat, lon from easting, northing, zone, south. pyproj\n"
              "// Proj(...)(e, n, inverse=True) and the numpy series.\n")
    for name in ("Pyproj", "Series"):
        out.write("const Tutmcase kUtmInverse%s[] = {\n" % name)
        for routine, (ellps, _, _) in ELLIPSOIDS.items():
            for e, nn, z, south in UTM_GRID:
                if name == "Pyproj":
                    p = Proj("+proj=utm +zone=%d %s +ellps=%s" % (z, "+south" if south else "", ellps))
                    lon, lat = p(e, nn, inverse=True)
                else:
                    lat, lon = utm_inverse(routine, e, nn, z, south)
                out.write("    {\"%s\", %s, %s, %s, %s, %d, %s},\n"
                          % (routine, r(lat), r(lon), r(e), r(nn), z, "true" if south else "false"))
        out.write("};\n")

    rt = Proj("+proj=tmerc +lon_0=15.80827777777778 +k=1 +x_0=1500000 +ellps=bessel")
    out.write("// RT90: lat, lon, easting, northing. pyproj\n"
              "// Proj('+proj=tmerc +lon_0=15.80827777777778 +k=1 +x_0=1500000 +ellps=bessel'),\n"
              "// within 3 degrees of the central meridian and in the far corners, and the numpy series.\n")
    for name, pts, grid in (("Near", RT90_NEAR, RT90_GRID_NEAR), ("Far", RT90_FAR, RT90_GRID_FAR)):
        for src in ("Pyproj", "Series"):
            out.write("const Trt90case kRt90%s%s[] = {\n" % (name, src))
            for lat, lon in pts:
                e, nn = rt(lon, lat) if src == "Pyproj" else rt90_forward(lat, lon)
                out.write("    {%s, %s, %s, %s, true},\n" % (r(lat), r(lon), r(e), r(nn)))
            for e, nn in grid:
                if src == "Pyproj":
                    lon, lat = rt(e, nn, inverse=True)
                else:
                    lat, lon = rt90_inverse(e, nn)
                out.write("    {%s, %s, %s, %s, false},\n" % (r(lat), r(lon), r(e), r(nn)))
            out.write("};\n")
