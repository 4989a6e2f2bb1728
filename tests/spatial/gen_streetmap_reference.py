# Reference pixels of the street map's projection, independent of our code:
# pyproj's spherical Mercator (+proj=merc +a=6378137 +b=6378137) gives the
# easting and northing in metres, and the pixel at zoom z follows from the
# world square of 2·π·a metres shown as 256·2^z pixels, with y downwards from
# the northern edge. Run once: python3 gen_streetmap_reference.py
import math
from pyproj import Proj

merc = Proj("+proj=merc +a=6378137 +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +units=m +no_defs")
half = math.pi * 6378137.0
cases = [
    (48.85904, 2.294297, 2),
    (0.0, 0.0, 1),
    (-33.8688, 151.2093, 10),
    (64.1466, -21.9426, 18),
    (-85.05113, -180.0, 3),
    (85.05113, 180.0, 5),
    (45.5, -5.25, 5),
    (-0.000001, 179.999999, 18),
]
print("// lat, lon, zoom, pixel x, pixel y: from gen_streetmap_reference.py (pyproj %s)" % __import__("pyproj").__version__)
for lat, lon, z in cases:
    e, n = merc(lon, lat)
    size = 256.0 * 2 ** z
    x = (e + half) / (2 * half) * size
    y = (half - n) / (2 * half) * size
    print("    {%r, %r, %d, %.10f, %.10f}," % (lat, lon, z, x, y))

# Circle radii: a circle of m metres on the ground at latitude φ is m·k metres
# on the projection, k = pyproj's scale factor there, shown at 256·2^z pixels
# per 2·π·a metres.
radii = [(1000.0, 0.0, 1), (50000.0, 45.5, 5), (1.0, 60.0, 18), (2500.0, -33.8688, 10)]
print("// metres, lat, zoom, radius in pixels: pyproj get_factors().meridional_scale")
for m, lat, z in radii:
    k = merc.get_factors(0.0, lat).meridional_scale
    size = 256.0 * 2 ** z
    print("    {%r, %r, %d, %.15g}," % (m, lat, z, m * k * size / (2 * half)))
