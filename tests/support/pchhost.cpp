// The library that carries the plain tests' precompiled headers; it has no
// code of its own.
