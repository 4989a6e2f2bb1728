// Process-wide set-up shared by the program and the GUI tests.
#pragma once

class QApplication;

// Fonts (the design's "Segoe UI" is drawn with Liberation Sans so that text
// measures the same on every machine), the locale's decimal separator, the Qt
// dialog service, the clock-seeded general random generator.
void setupapplication(QApplication &app);
