// placeholder, filled in by its window's work
