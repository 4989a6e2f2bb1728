print(1 + 2 * 3); print((1 + 2) * 3); print(-2 * 3); print(1 + 2 shl 2); print(1 < 2 = true)
